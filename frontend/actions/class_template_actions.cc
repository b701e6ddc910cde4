// The actions of function definitions, classes and their members, base
// classes, operator and conversion names, member initializers, templates,
// try blocks and handlers, throw, exception specifications and namespaces.
#include <iterator>

#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declarator_rules.h"
#include "frontend/actions/function_nodes.h"
#include "frontend/actions/grammar_actions.h"
#include "frontend/actions/operator_name_text.h"
#include "frontend/actions/rhs_values.h"
#include "frontend/sema/ugto_filter.h"
#include "frontend/ast/ast_aux.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"

namespace norba {

namespace {

// Source name handed to failAssertion when reduceNodeProduction meets a production it has no case
// for.
constexpr const char* kAssertSource = "cc_actions";
// This text and the next name the value in the message of takenByAnotherParse. They are constants
// because several productions share them: the member list is checked in consumesTakenValue and
// again in production 398.
constexpr const char* kDeclSpecifier = "declaration specifier";
constexpr const char* kMemberList = "member list";

// Productions that yield one of their right-hand side's values unchanged.
constexpr PassedValue kPassedValues[] = {
    {394, 1}, {395, 1}, {397, 2}, {402, 1}, {409, 1}, {411, 1}, {426, 1}, {433, 1},
    {437, 1}, {440, 2}, {441, 1}, {449, 1}, {450, 1}, {457, 1}, {460, 1}, {461, 2},
    {510, 3}, {511, 4}, {521, 2}, {523, 1}, {526, 1}, {528, 2}, {534, 1}, {540, 1},
    {546, 1},
};

// Productions that yield a constant: a code, a bit set, false or null.
struct ConstantValue {
  // The key by which ProductionIndex finds the entry; the value beside it is returned as it
  // stands, without a look at the right-hand side.
  int production;
  SemanticValue value;
};
// The entries that yield 0 are needed too: a production found neither here, nor in kPassedValues,
// nor among the operators goes on to reduceNodeProduction and fails its assertion there.
constexpr ConstantValue kConstantValues[] = {
    {396, 0},                                    // no constructor initializers
    {406, TI_CLASS},       {407, TI_STRUCT},     {408, TI_UNION},
    {414, AK_PUBLIC},      {415, AK_PRIVATE},    {416, AK_PROTECTED},
    {432, 0},                                    // no identifier
    {434, DF_EXPLICIT},    {435, DF_VIRTUAL},    {436, DF_INLINE},
    {439, 0},                                    // no base classes
    {446, false},          {447, true},
    {448, AK_UNSPECIFIED},
    {512, 0},              {513, 0},             // explicit specialisation
    {518, 0},              {519, 0},             // "class" or "typename"
    {520, 0},              {522, 0},             {527, 0},
    {543, 0},                                    // no exception specification
};

// The overloadable operators of productions 466 .. 505, in order.
constexpr int kFirstOperatorProduction = 466;
// Indexed by production minus 466, so the order is part of the grammar's contract: production 466
// takes entry 0, OP_NOT, and production 480 takes entry 14, OP_ASSIGN.
constexpr OverloadableOp kOperatorCodes[] = {
    OP_NOT,      OP_BITNOT,   OP_PLUSPLUS, OP_MINUSMINUS, OP_PLUS,       OP_MINUS,
    OP_STAR,     OP_DIV,      OP_MOD,      OP_LSHIFT,     OP_RSHIFT,     OP_AMPERSAND,
    OP_BITXOR,   OP_BITOR,    OP_ASSIGN,   OP_PLUSEQ,     OP_MINUSEQ,    OP_MULTEQ,
    OP_DIVEQ,    OP_MODEQ,    OP_LSHIFTEQ, OP_RSHIFTEQ,   OP_BITANDEQ,   OP_BITXOREQ,
    OP_BITOREQ,  OP_EQUAL,    OP_NOTEQUAL, OP_LESS,       OP_GREATER,    OP_LESSEQ,
    OP_GREATEREQ, OP_AND,     OP_OR,       OP_ARROW,      OP_ARROW_STAR, OP_BRACKETS,
    OP_PARENS,   OP_COMMA,    OP_MINIMUM,  OP_MAXIMUM,
};
// Derived from the table's length: 40 codes give 466 + 40 - 1 = 505.
constexpr int kLastOperatorProduction =
    kFirstOperatorProduction + static_cast<int>(std::size(kOperatorCodes)) - 1;
// Checks only how many codes there are. Two exchanged entries still compile and would give both
// productions the wrong operator.
static_assert(kLastOperatorProduction == 505, "one operator code per production 466..505");

// A constructor, destructor or conversion function defined without return
// type (productions 390 .. 393): the modifier bits, the declarator and the
// parts after it.
SemanticValue cdtorDefinition(SourceLocation loc, DeclFlagSet dflags, IDeclarator* decl,
                              MemberInit* inits, S_compound* body, Handler* handlers) {
  // The made-up specifier stands where a return type would be, so the Function node has the same
  // shape as one with a written type. Forms without a modifier list pass 0 as `dflags`, and forms
  // without handlers pass null.
  return pointerValue(
      newFunction(dflags, newCDtorSpecifier(loc, CV_NONE), decl, inits, body, handlers));
}

// "template" names written with a preceding "template" keyword carry a
// marker in front of their argument list.
TemplateArgument* templateUsed(TemplateArgument* args) { return new TA_templateUsed(args); }

// A non-static member of a class whose type is that class itself, as in
// "struct S { S s; };": only C++ rejects it, since C reads "S" differently.
bool declaresEmbeddedSelfInstance(CCParse& parser, const Declaration* declSpecifier,
                                  Declarator* members) {
  // The stack is empty outside class bodies, and top() is read further down, so this test has to
  // come first.
  if (!parser.lang.isCplusplus || parser.classNameStack.isEmpty()) return false;
  // Only a plain name declares an instance. In "S *next;" or "S f();" the declarator is a pointer
  // or a function, so the member is accepted.
  if (!members->decl->skipGroups()->isD_name()) return false;
  // A typedef declares no object, and a static member is not stored inside each instance, so
  // neither makes the class contain itself.
  if (declSpecifier->dflags & (DF_TYPEDEF | DF_STATIC)) return false;
  if (!declSpecifier->spec->isTS_name()) return false;
  const PQName* typeName = declSpecifier->spec->asTS_nameC()->name;
  // The names are compared as pointers, which relies on both coming from the same string table. A
  // qualified name or one with template arguments is not a PQ_name and never matches; nor does a
  // written name match the null that an unnamed class pushes.
  return typeName->isPQ_name() &&
         typeName->asPQ_nameC()->name == parser.classNameStack.top();
}

// Production 417: a member declaration with declarators.
SemanticValue memberDeclaration(CCParse& parser, SourceLocation loc, Declaration* declSpecifier,
                                Declarator* members) {
  if (declaresEmbeddedSelfInstance(parser, declSpecifier, members)) {
    traceCancel(loc, "declaration of embedded self class instance");
    return 0;
  }
  // The declarators must be attached before the keep rule runs, because that rule judges the whole
  // declaration "T ::x", type and declarator together. This writes into the specifier's node,
  // which is why consumesTakenValue checks production 417 first.
  declSpecifier->decllist = members;
  if (!keepTypenameColonColonName(declSpecifier)) return 0;
  return pointerValue(new MR_decl(loc, declSpecifier));
}

// Production 418: a member declaration without declarators, which only a
// class, enum or elaborated type specifier makes meaningful.
SemanticValue bareMemberDeclaration(SourceLocation loc, Declaration* declSpecifier) {
  const TypeSpecifier* specifier = declSpecifier->spec;
  // "struct S;" and "enum E { A };" pass, while "int;" is cancelled, as is a type name standing
  // alone.
  if (!specifier->isTS_elaborated() && !specifier->isTS_classSpec() && !specifier->isTS_enumSpec()) {
    traceCancel(loc, "bare DeclSpecifier not starting with type keyword");
    return 0;
  }
  return pointerValue(new MR_decl(loc, declSpecifier));
}

// Production 425: a constructor or destructor declared without modifiers;
// anything but a function declarator is another reading.
SemanticValue plainCDtorDeclaration(SourceLocation loc, Declarator* declarator) {
  if (!declarator->decl->skipGroups()->isD_func()) {
    traceCancel(loc, "non-function c/dtor");
    return 0;
  }
  // No modifiers were written, so the flags are 0. Production 424 builds the same node with the
  // flags of its modifier list.
  return pointerValue(new Declaration(0, newCDtorSpecifier(loc, CV_NONE), declarator));
}

// Productions 430 and 431: a bit-field, possibly unnamed.
SemanticValue bitfieldDeclarator(SourceLocation loc, StringRef name, Expression* bits) {
  // An unnamed bit-field such as "int : 3;" gets a null PQName, not a PQ_name that holds a null
  // string.
  PQName* declaredName = name ? new PQ_name(loc, name) : nullptr;
  return pointerValue(new Declarator(new D_bitfield(loc, declaredName, bits), nullptr));
}

// Productions 516 and 517: a non-type template parameter, unless its type
// specifier could make it a type parameter (that reading is 514/515's).
SemanticValue nontypeTemplateParameter(SourceLocation loc, ASTTypeId* param,
                                       TemplateParameter* next) {
  if (param->spec->canBeTypeParam()) {
    traceCancel(loc, "template parameter can be type param");
    return 0;
  }
  return pointerValue(new TP_nontype(loc, param, next));
}

// Production 530: an expression as template argument, without the readings
// that use ">" as an operator outside parentheses.
SemanticValue nontypeTemplateArgument(SourceLocation loc, Expression* expr,
                                      TemplateArgument* next) {
  if (filterUgtoAlternatives(expr)) {
    traceCancel(loc, "template argument has unparenthesized greater-than operator");
    return 0;
  }
  return pointerValue(new TA_nontype(expr, next));
}

// Production 506: a function template definition; default template
// arguments are not allowed there.
SemanticValue functionTemplate(SourceLocation loc, TemplateParameter* params, Function* f) {
  // Only production 506 makes this test; the template declarations of 507 to 509 keep their
  // default arguments.
  if (anyHaveDefaultArgs(params)) {
    traceCancel(loc, "template function defn with default args");
    return 0;
  }
  return pointerValue(new TD_func(params, f));
}

// Production 537: catch (...).
ASTTypeId* ellipsisTypeId(SourceLocation loc) {
  // Gives "catch (...)" the same shape as a handler with a written type: a type-id with an unnamed
  // declarator, told apart by ST_ELLIPSIS.
  return new ASTTypeId(new TS_simple(loc, ST_ELLIPSIS),
                       new Declarator(new D_name(loc, nullptr), nullptr));
}

// Production 548: the namespace takes over the forms of the translation
// unit parsed as its body, which is then deleted.
SemanticValue namespaceDefinition(SourceLocation loc, StringRef name, TranslationUnit* body) {
  OwnerTailList<TopForm>* forms = new OwnerTailList<TopForm>;
  // Has to come before the delete: the forms must have left the body's list by then, or they would
  // go away with it.
  forms->concat(body->topForms);
  delete body;
  return pointerValue(new TF_namespaceDefn(loc, name, forms));
}

// Whether the reduction consumes a value that another parse took (see
// takenByAnotherParse), which cancels it.
bool consumesTakenValue(int production, const RhsValues& v, SourceLocation loc) {
  // These are the productions whose action changes or empties a right-hand side value. Such a
  // value goes to one parse only, and another parse finds null in its place. A new action that
  // modifies a value in place needs a case here, with the position of that value. Production 398
  // makes its own check, since it has work to do before it may cancel.
  switch (production) {
    case 388:
    case 389:
    case 417:
    case 418:
      return takenByAnotherParse(loc, v.at(1), kDeclSpecifier);
    case 412:
    case 413:
      return takenByAnotherParse(loc, v.at(1), kMemberList);
    case 548:
      return takenByAnotherParse(loc, v.at(4), "translation unit");
    default:
      return false;
  }
}

// Builds the value for productions that need more than a table lookup. Positions count each symbol
// of the right-hand side from 1, punctuation included, which explains the gaps: in "A<int>::B" the
// name is 1, the arguments are 3 and the rest of the name is 6. The caller has already run
// consumesTakenValue, so the cases that modify a value dereference it without a null test.
SemanticValue reduceNodeProduction(CCParse& parser, int production, const RhsValues& v,
                                   SourceLocation loc) {
  switch (production) {
    // Function definitions.
    case 388:
      return pointerValue(newFunctionFromSpecifier(v.node<Declaration>(1),
                                                   v.node<IDeclarator>(2),
                                                   v.node<S_compound>(3), nullptr));
    case 389:
      // Symbol 3 carries nothing the node needs, so the body and the handlers sit at 4 and 5.
      return pointerValue(newFunctionFromSpecifier(v.node<Declaration>(1),
                                                   v.node<IDeclarator>(2),
                                                   v.node<S_compound>(4), v.node<Handler>(5)));
    case 390:
      return cdtorDefinition(loc, v.bits(1), v.node<IDeclarator>(2), v.node<MemberInit>(3),
                             v.node<S_compound>(4), nullptr);
    case 391:
      return cdtorDefinition(loc, 0, v.node<IDeclarator>(1), v.node<MemberInit>(2),
                             v.node<S_compound>(3), nullptr);
    case 392:
      return cdtorDefinition(loc, v.bits(1), v.node<IDeclarator>(2), v.node<MemberInit>(4),
                             v.node<S_compound>(5), v.node<Handler>(6));
    case 393:
      return cdtorDefinition(loc, 0, v.node<IDeclarator>(1), v.node<MemberInit>(3),
                             v.node<S_compound>(4), v.node<Handler>(5));

    // Class specifiers and their names.
    case 398:
      // The class body ends in every parse, so its name leaves the stack
      // even when the reading is cancelled.
      parser.popClassName();
      // Without this test a second parse would build a class specifier with a null member list.
      if (takenByAnotherParse(loc, v.at(5), kMemberList)) return 0;
      return pointerValue(new TS_classSpec(loc, TypeIntr(v.code(1)), v.node<PQName>(2),
                                           v.node<BaseClassSpec>(3), v.node<MemberList>(5)));
    case 399:
      // Pushes an entry even though there is no name, so that the pop in production 398 stays
      // balanced and an enclosing class's name is not removed in its place.
      parser.pushClassName(nullptr);
      return 0;
    case 400:
      // Done when the name is reduced, ahead of the members, so that memberDeclaration can compare
      // their types with it while the body is parsed.
      parser.pushClassName(v.node<PQName>(1)->getName());
      return v.at(1);
    case 401:
      return pointerValue(new PQ_name(loc, v.text(1)));
    case 403:
      // Qualifiers nest to the right: "A::B::c" becomes a qualifier A holding a qualifier B
      // holding the name c.
      return pointerValue(new PQ_qualifier(loc, v.text(1), nullptr, v.node<PQName>(3)));
    case 404:
      return pointerValue(new PQ_qualifier(loc, v.text(1), v.node<TemplateArgument>(3),
                                           v.node<PQName>(6)));
    case 405:
      // The leading "template" moves each position up by one compared with production 404: 1, 3, 6
      // become 2, 4, 7.
      return pointerValue(new PQ_qualifier(
          loc, v.text(2), templateUsed(v.node<TemplateArgument>(4)), v.node<PQName>(7)));

    // Class bodies and members.
    case 410:
      return pointerValue(new MemberList(new OwnerTailList<Member>));
    case 412:
      // Appends to the list in place and returns the same node, so members stay in source order.
      v.node<MemberList>(1)->list.append(v.node<Member>(2));
      return v.at(1);
    case 413:
      // An access keyword is stored as an entry of the member list, so its place among the members
      // shows which ones follow it.
      v.node<MemberList>(1)->list.append(new MR_access(loc, AccessKeyword(v.code(2))));
      return v.at(1);
    case 417:
      return memberDeclaration(parser, loc, v.node<Declaration>(1), v.node<Declarator>(2));
    case 418:
      return bareMemberDeclaration(loc, v.node<Declaration>(1));
    case 419:
      return pointerValue(new MR_usingDecl(loc, new ND_usingDecl(v.node<PQName>(1))));
    case 420:
      return pointerValue(new MR_usingDecl(loc, new ND_usingDecl(v.node<PQName>(2))));
    case 421:
      return pointerValue(new MR_func(loc, v.node<Function>(1)));
    case 422:
      // Where int may be left out, a member written without a type can also be an ordinary
      // function, so the constructor reading is given up.
      if (parser.lang.allowImplicitInt) {
        traceCancel(loc, "constructor decl in implicit-int language");
        return 0;
      }
      return pointerValue(new MR_decl(loc, v.node<Declaration>(1)));
    case 423:
      return pointerValue(new MR_template(loc, v.node<TemplateDeclaration>(1)));
    case 424:
      return pointerValue(
          new Declaration(v.bits(1), newCDtorSpecifier(loc, CV_NONE), v.node<Declarator>(2)));
    case 425:
      return plainCDtorDeclaration(loc, v.node<Declarator>(1));
    case 427:
      // The first declarator may stand for several readings that mergeAlternatives linked
      // together. The rest of the list has to follow each of them, not just the one at the head.
      v.node<Declarator>(1)->setNextAcrossAmbiguities(v.node<Declarator>(3));
      return v.at(1);
    case 428:
      return pointerValue(new Declarator(v.node<IDeclarator>(1), nullptr));
    case 429:
      return pointerValue(
          new Declarator(v.node<IDeclarator>(1), new IN_expr(loc, v.node<Expression>(3))));
    case 430:
    case 431:
      return bitfieldDeclarator(loc, v.text(1), v.node<Expression>(3));
    case 438:
      // A plain union of bits: "virtual inline" gives DF_VIRTUAL | DF_INLINE, and a repeated
      // keyword changes nothing.
      return scalarValue(v.bits(1) | v.bits(2));

    // Base classes.
    case 442:
      // The list is built from its end: the first base goes in front of those already gathered,
      // which keeps the source order.
      return pointerValue(fakeListPrepend(v.node<BaseClassSpec>(3), v.node<BaseClassSpec>(1)));
    case 443:
      return pointerValue(new BaseClassSpec(false, AK_UNSPECIFIED, v.node<PQName>(1)));
    case 444:
      // Here "virtual" comes first, as in "virtual public B", so it is known to be true and the
      // access code is symbol 2. Production 445 covers the other order, with the access at 1 and
      // the optional "virtual" at 2.
      return pointerValue(
          new BaseClassSpec(true, AccessKeyword(v.code(2)), v.node<PQName>(3)));
    case 445:
      return pointerValue(
          new BaseClassSpec(v.flag(2), AccessKeyword(v.code(1)), v.node<PQName>(3)));

    // Conversion functions.
    case 451:
      return pointerValue(new ON_conversion(v.node<ASTTypeId>(2)));
    case 452:
      return pointerValue(new ASTTypeId(v.node<TypeSpecifier>(1),
                                        new Declarator(v.node<IDeclarator>(2), nullptr)));
    case 453:
      // The unnamed innermost declarator on which 454 to 456 build: for "operator int*" the result
      // is a D_pointer around this D_name.
      return pointerValue(new D_name(loc, nullptr));
    case 454:
      return pointerValue(new D_pointer(loc, v.bits(2), v.node<IDeclarator>(3)));
    case 455:
      return pointerValue(new D_reference(loc, v.node<IDeclarator>(2)));
    case 456:
      return pointerValue(
          new D_ptrToMember(loc, v.node<PQName>(1), v.bits(3), v.node<IDeclarator>(4)));

    // Member initializers.
    case 458:
      return pointerValue(fakeListPrepend(v.node<MemberInit>(3), v.node<MemberInit>(1)));
    case 459:
      return pointerValue(new MemberInit(v.node<PQName>(1), v.node<ArgExpression>(3)));

    // Allocation and deallocation functions.
    case 462:
      return pointerValue(new ON_newDel(true, false));
    case 463:
      return pointerValue(new ON_newDel(false, false));
    case 464:
      return pointerValue(new ON_newDel(true, true));
    case 465:
      return pointerValue(new ON_newDel(false, true));

    // Templates.
    case 506:
      return functionTemplate(loc, v.node<TemplateParameter>(1), v.node<Function>(2));
    case 507:
    case 509:
      return pointerValue(new TD_decl(v.node<TemplateParameter>(1), v.node<Declaration>(2)));
    case 508:
      // Nests one template header in another: for "template <class T> template <class U> ..." the
      // outer node holds T and the inner declaration holds U.
      return pointerValue(
          new TD_tmember(v.node<TemplateParameter>(1), v.node<TemplateDeclaration>(2)));
    case 514:
      return pointerValue(new TP_type(loc, v.text(2), v.node<ASTTypeId>(3), nullptr));
    case 515:
      // The parameter list is linked through the constructor, each node taking the one after it.
      // Production 514 ends the list with null.
      return pointerValue(
          new TP_type(loc, v.text(2), v.node<ASTTypeId>(3), v.node<TemplateParameter>(5)));
    case 516:
      return nontypeTemplateParameter(loc, v.node<ASTTypeId>(1), nullptr);
    case 517:
      return nontypeTemplateParameter(loc, v.node<ASTTypeId>(1), v.node<TemplateParameter>(3));
    case 524:
      return pointerValue(new PQ_template(loc, v.text(1), v.node<TemplateArgument>(3)));
    case 525:
      // The name field holds an interned string, so an operator's spelling is added to the string
      // table before it can serve as a template name.
      return pointerValue(new PQ_template(
          loc, parser.str.add(operatorText(v.node<OperatorName>(1))),
          v.node<TemplateArgument>(3)));
    case 529:
      return pointerValue(new TA_type(v.node<ASTTypeId>(1), v.node<TemplateArgument>(2)));
    case 530:
      return nontypeTemplateArgument(loc, v.node<Expression>(1), v.node<TemplateArgument>(2));
    case 531:
      return pointerValue(new TF_explicitInst(loc, v.node<Declaration>(2)));
    case 532:
      return pointerValue(new TF_explicitInst(loc, v.node<Declaration>(3)));

    // Exceptions.
    case 533:
      return pointerValue(new S_try(loc, v.node<Statement>(2), v.node<Handler>(3)));
    case 535:
      // Order matters here, since C++ tries handlers in the order they are written.
      return pointerValue(fakeListPrepend(v.node<Handler>(2), v.node<Handler>(1)));
    case 536:
      return pointerValue(new Handler(v.node<ASTTypeId>(3), v.node<Statement>(5)));
    case 537:
      return pointerValue(new Handler(ellipsisTypeId(loc), v.node<Statement>(5)));
    case 538:
    case 539:
      return pointerValue(new ASTTypeId(v.node<TypeSpecifier>(1),
                                        new Declarator(v.node<IDeclarator>(2), nullptr)));
    case 541:
      // A "throw" without operand, which rethrows the current exception; null marks it apart from
      // production 542.
      return pointerValue(new E_throw(nullptr));
    case 542:
      return pointerValue(new E_throw(v.node<Expression>(2)));
    case 544:
      // "throw()" gives a node with an empty list, which must stay distinct from the 0 of
      // production 543: the first allows no exceptions, the second states no restriction.
      return pointerValue(new ExceptionSpec(nullptr));
    case 545:
      return pointerValue(new ExceptionSpec(v.node<ASTTypeId>(3)));
    case 547:
      // As in production 427, the rest of the list is attached to each reading of the first
      // type-id.
      v.node<ASTTypeId>(1)->setNextAcrossAmbiguities(v.node<ASTTypeId>(3));
      return v.at(1);

    // Namespaces.
    case 548:
      return namespaceDefinition(loc, v.text(2), v.node<TranslationUnit>(4));
    case 549:
      return pointerValue(new ND_alias(v.text(2), v.node<PQName>(4)));
    case 550:
      return pointerValue(new ND_usingDecl(v.node<PQName>(2)));
    case 551:
      return pointerValue(new ND_usingDir(v.node<PQName>(3)));

    default:
      // Reached by a production number of this group that has neither a table entry nor a case,
      // which means that the grammar and these actions no longer agree.
      failAssertion("!\"invalid production code\"", kAssertSource, __LINE__);
  }
}

}  // namespace

// Tries the cheap answers first: a value passed through, then a constant, then an operator code.
// What remains is checked for values already taken and then built by reduceNodeProduction. A
// production belongs in just one of these places, because the first match wins.
SemanticValue reduceClassTemplateProduction(CCParse& parser, int production,
                                            SemanticValue const* values, SourceLocation loc) {
  RhsValues v(values);
  // Both indexes are built on the first call and then shared by all parses; they are const and
  // hold nothing that belongs to one parse.
  static const ProductionIndex<PassedValue> passedValues(kPassedValues);
  static const ProductionIndex<ConstantValue> constantValues(kConstantValues);
  if (const PassedValue* passed = passedValues.find(production)) {
    // `k` counts from 1, so the entry {397, 2} returns values[1].
    return v.at(passed->k);
  }
  if (const ConstantValue* constant = constantValues.find(production)) {
    return constant->value;
  }
  if (kFirstOperatorProduction <= production && production <= kLastOperatorProduction) {
    // The range test above keeps the index within 0 to 39.
    return pointerValue(new ON_operator(kOperatorCodes[production - kFirstOperatorProduction]));
  }
  // Must come before the node is built: production 412, for one, appends through the pointer in
  // symbol 1, which is null when another parse has the list.
  if (consumesTakenValue(production, v, loc)) return 0;
  return reduceNodeProduction(parser, production, v, loc);
}

}  // namespace norba
