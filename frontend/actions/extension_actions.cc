// The actions of the GNU extensions (builtin operands, labels that end a
// block, __typeof__, asm operand constraints, designated initializers,
// attributes, the gcc2 type-modifier tolerance), the K&R function
// definitions, and the C function definitions and casts with implicit int.
#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declarator_rules.h"
#include "frontend/actions/function_nodes.h"
#include "frontend/actions/grammar_actions.h"
#include "frontend/actions/kandr.h"
#include "frontend/actions/rhs_values.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_actions";
constexpr const char* kDeclSpecifier = "declaration specifier";

// The declaration-flag bits of a modifier set (auto .. typedef).
constexpr ModifierSet kDeclFlagBits = 0x3FF;

// Productions that yield one of their right-hand side's values unchanged.
constexpr PassedValue kPassedValues[] = {
    {558, 1}, {562, 3}, {575, 1}, {585, 1}, {586, 1}, {588, 1}, {673, 1},
    {677, 1}, {684, 1}, {691, 1}, {693, 1}, {696, 1},
};

// Productions that yield a constant bit set (CFuncModifier and the
// attribute-only cv sets).
struct ConstantValue {
  int production;
  ModifierSet value;
};
constexpr ConstantValue kConstantValues[] = {
    {584, 0},        {589, 0},           {687, DF_STATIC}, {688, DF_EXTERN},
    {689, CV_CONST}, {690, CV_VOLATILE}, {692, DF_INLINE}, {695, 0},
};

// Productions parsed only to be skipped, which all yield null: the asm
// operand constraints, the tolerated type keyword after a typedef name, and
// the attributes with their words and parameters.
constexpr int kFirstConstraintProduction = 563;
constexpr int kLastConstraintProduction = 574;
constexpr int kFirstBuggyModifierProduction = 580;
constexpr int kLastBuggyModifierProduction = 583;
constexpr int kFirstAttributeProduction = 590;
constexpr int kLastAttributeProduction = 666;

bool isSkippedProduction(int production) {
  auto within = [production](int first, int last) {
    return first <= production && production <= last;
  };
  return within(kFirstConstraintProduction, kLastConstraintProduction) ||
         within(kFirstBuggyModifierProduction, kLastBuggyModifierProduction) ||
         within(kFirstAttributeProduction, kLastAttributeProduction);
}

// Links `next` after a designator and after each of its alternative
// readings, so that whichever survives continues the list.
void setDesignatorNext(Designator* main, Designator* next) {
  xassert(main->next == NULL);
  for (Designator* d = main; d; d = d->ambiguity) d->next = next;
}

// The Declaration that stands for the missing declaration specifier of an
// implicit-int K&R definition: the storage classes of `modifiers` as flags,
// an implicit int with its cv-qualifiers as type.
Declaration* implicitIntSpecifier(SourceLocation loc, ModifierSet modifiers) {
  TS_simple* specifier = new TS_simple(loc, ST_IMPLICIT_INT);
  specifier->cv = modifiers & UM_CV_FLAGS;
  return new Declaration(modifiers & kDeclFlagBits, specifier, nullptr);
}

// Productions 668 and 669: a K&R definition without return type. Such a
// definition needs implicit int; where the language has none the parse is
// failed through a reported error, and the definition is still built so the
// tree stays whole.
SemanticValue implicitIntKandRFunction(CCParse& parser, SourceLocation loc, ModifierSet modifiers,
                                       IDeclarator* declarator, S_compound* paramDecls,
                                       S_compound* body) {
  if (!parser.lang.allowImplicitInt) {
    parser.error(loc, "K&R function definition without return type in non-implicit-int language");
  }
  return pointerValue(makeKandRFunction(parser, loc, implicitIntSpecifier(loc, modifiers),
                                        declarator, paramDecls, body));
}

// Productions 697 .. 699: a C function defined with storage classes or
// qualifiers but no return type.
SemanticValue implicitIntFunction(SourceLocation loc, ModifierSet modifiers,
                                  IDeclarator* declarator, S_compound* body) {
  return pointerValue(newFunction(modifiers & kDeclFlagBits,
                                  newCDtorSpecifier(loc, modifiers & UM_CV_FLAGS), declarator,
                                  nullptr, body, nullptr));
}

// Production 670 and 671: one K&R parameter declaration as a statement.
void appendParamDeclaration(S_compound* paramDecls, SourceLocation loc, Declaration* decl) {
  paramDecls->stmts.append(new S_decl(loc, decl));
}

// Whether the reduction consumes a value that another parse took (see
// takenByAnotherParse) or a part whose reading was cancelled for that
// reason, which cancels it too.
bool consumesTakenValue(int production, const RhsValues& v, SourceLocation loc) {
  switch (production) {
    case 667:
      return takenByAnotherParse(loc, v.at(1), kDeclSpecifier) || v.at(3) == 0;
    case 668:
      return v.at(2) == 0;
    case 669:
      return v.at(3) == 0;
    case 670:
      return v.at(1) == 0;
    case 671:
      return v.at(1) == 0 || v.at(2) == 0;
    case 672:
      return takenByAnotherParse(loc, v.at(1), kDeclSpecifier);
    default:
      return false;
  }
}

SemanticValue reduceNodeProduction(CCParse& parser, int production, const RhsValues& v,
                                   SourceLocation loc) {
  switch (production) {
    case 552:
      return pointerValue(new E_grouping(v.node<Expression>(2)));

    // Labels that end a block.
    case 553:
      return pointerValue(new S_label(loc, v.text(1), v.node<Statement>(2)));
    case 554:
      return pointerValue(new S_case(loc, v.node<Expression>(2), v.node<Statement>(4)));
    case 555:
      return pointerValue(new S_rangeCase(loc, v.node<Expression>(2), v.node<Expression>(4),
                                          v.node<Statement>(6)));
    case 556:
      return pointerValue(new S_default(loc, v.node<Statement>(3)));
    case 557:
      return pointerValue(new S_skip(loc));

    // __typeof__.
    case 559:
      return pointerValue(new TS_typeof_expr(v.node<FullExpression>(1)));
    case 560:
      return pointerValue(new TS_typeof_type(v.node<ASTTypeId>(1)));
    case 561:
      return pointerValue(new FullExpression(v.node<Expression>(3)));

    // Designated initializers.
    case 576:
      setDesignatorNext(v.node<Designator>(1), v.node<Designator>(2));
      return v.at(1);
    case 577:
      return pointerValue(new FieldDesignator(loc, v.text(2)));
    case 578:
      return pointerValue(new SubscriptDesignator(loc, v.node<Expression>(2), nullptr));
    case 579:
      return pointerValue(
          new SubscriptDesignator(loc, v.node<Expression>(2), v.node<Expression>(4)));

    case 587:
      return scalarValue(v.bits(1) | v.bits(2));

    // K&R definitions.
    case 667:
      return pointerValue(makeKandRFunction(parser, loc, v.node<Declaration>(1),
                                            v.node<IDeclarator>(2), v.node<S_compound>(3),
                                            v.node<S_compound>(4)));
    case 668:
      return implicitIntKandRFunction(parser, loc, 0, v.node<IDeclarator>(1),
                                      v.node<S_compound>(2), v.node<S_compound>(3));
    case 669:
      return implicitIntKandRFunction(parser, loc, v.bits(1), v.node<IDeclarator>(2),
                                      v.node<S_compound>(3), v.node<S_compound>(4));
    case 670: {
      S_compound* paramDecls = new S_compound(loc, new OwnerTailList<Statement>);
      appendParamDeclaration(paramDecls, loc, v.node<Declaration>(1));
      return pointerValue(paramDecls);
    }
    case 671:
      appendParamDeclaration(v.node<S_compound>(1), loc, v.node<Declaration>(2));
      return v.at(1);
    case 672:
      v.node<Declaration>(1)->decllist = v.node<Declarator>(2);
      return v.at(1);
    case 674:
      v.node<Declarator>(1)->setNextAcrossAmbiguities(v.node<Declarator>(3));
      return v.at(1);
    case 675:
      return pointerValue(new Declarator(v.node<IDeclarator>(1), nullptr));
    case 676:
      return pointerValue(new D_pointer(loc, v.bits(2), v.node<IDeclarator>(3)));
    case 678:
      return pointerValue(newFunctionDeclarator(parser, loc, v.node<IDeclarator>(1), nullptr,
                                                CV_NONE, nullptr, v.node<PQ_name>(3)));
    case 679:
      return pointerValue(newFunctionDeclarator(parser, loc, v.node<IDeclarator>(2), nullptr,
                                                CV_NONE, nullptr, v.node<PQ_name>(5)));
    case 680:
      return pointerValue(newFunctionDeclarator(parser, loc, v.node<IDeclarator>(1),
                                                v.node<ASTTypeId>(3), CV_NONE, nullptr,
                                                nullptr));
    case 681:
      return pointerValue(
          makeArrayDeclarator(loc, v.node<IDeclarator>(1), v.node<Expression>(3)));
    case 682:
      return pointerValue(new D_grouping(loc, v.node<IDeclarator>(2)));
    case 683:
      return pointerValue(new D_name(loc, v.node<PQName>(1)));
    case 685:
      v.node<PQ_name>(1)->setNext(v.node<PQ_name>(3));
      return v.at(1);
    case 686:
      return pointerValue(new PQ_name(loc, v.text(1)));

    // Implicit int.
    case 694:
      return scalarValue(parser.combineTypeKeywords(loc, v.bits(1), v.bits(2)));
    case 697:
      return implicitIntFunction(loc, v.bits(1), v.node<IDeclarator>(2), v.node<S_compound>(3));
    case 698:
      return implicitIntFunction(loc, parser.combineTypeKeywords(loc, v.bits(1), v.bits(2)),
                                 v.node<IDeclarator>(3), v.node<S_compound>(4));
    case 699:
      return implicitIntFunction(
          loc, parser.combineTypeKeywords(loc, v.bits(2), v.bits(3)) | DF_INLINE,
          v.node<IDeclarator>(4), v.node<S_compound>(5));
    case 700: {
      ModifierSet cv = v.bits(1);
      TS_simple* specifier = new TS_simple(
          loc, parser.simpleTypeFromKeywords(loc, parser.combineTypeKeywords(loc, UM_INT, cv)));
      specifier->cv = cv & UM_CV_FLAGS;
      return pointerValue(specifier);
    }
    case 701:
      return pointerValue(new ASTTypeId(v.node<TypeSpecifier>(1),
                                        new Declarator(new D_name(loc, nullptr), nullptr)));

    default:
      failAssertion("!\"invalid production code\"", kAssertSource, __LINE__);
  }
}

}  // namespace

SemanticValue reduceExtensionProduction(CCParse& parser, int production,
                                        SemanticValue const* values, SourceLocation loc) {
  RhsValues v(values);
  if (isSkippedProduction(production)) return 0;
  static const ProductionIndex<PassedValue> passedValues(kPassedValues);
  static const ProductionIndex<ConstantValue> constantValues(kConstantValues);
  if (const PassedValue* passed = passedValues.find(production)) {
    return v.at(passed->k);
  }
  if (const ConstantValue* constant = constantValues.find(production)) {
    return scalarValue(constant->value);
  }
  if (consumesTakenValue(production, v, loc)) return 0;
  return reduceNodeProduction(parser, production, v, loc);
}

}  // namespace norba
