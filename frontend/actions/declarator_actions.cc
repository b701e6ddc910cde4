// Actions of the declarator productions: concrete and abstract declarators,
// built from the outside in, their cv-qualifier sets, type-ids and the
// parameter lists of function declarators.
#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declaration_action_support.h"
#include "frontend/actions/declarator_rules.h"
#include "frontend/actions/rhs_values.h"

namespace norba {
namespace declaration_actions {
namespace {

// Turns one declarator, cv-set, type-id or parameter production into its semantic value. reduce()
// picks the case and reads the right-hand side by symbol number, counted from 1; the helpers build
// shapes that several productions share. Nodes nest from the outside in, so a new node takes the
// declarator already built for the inner symbol.
class DeclaratorReducer : public RhsValues {
 public:
  DeclaratorReducer(CCParse& parser, SemanticValue const* values, SourceLocation loc)
      : RhsValues(values), parser(parser), loc(loc) {}
  DeclaratorReducer(const DeclaratorReducer&) = delete;
  DeclaratorReducer& operator=(const DeclaratorReducer&) = delete;

  SemanticValue reduce(int production);

 private:
  // A cv set travels as the number itself, not as a pointer to a node, so at() is cast directly
  // and CV_NONE is an ordinary value.
  CvQualifiers cv(int k) const { return static_cast<CvQualifiers>(at(k)); }

  SemanticValue declarator(IDeclarator* shape) { return valueOf<IDeclarator>(shape); }
  SemanticValue functionDeclarator();
  SemanticValue arrayDeclarator();
  // A declarator chain has to end in a D_name; where no name is written, its name is null. The
  // abstract declarator of `int*` is thus a D_pointer over such a node.
  SemanticValue abstractName() { return declarator(new D_name(loc, nullptr)); }
  ASTTypeId* ellipsisParameter();
  SemanticValue linkParameter(ASTTypeId* rest);
  SemanticValue parameter(int specSymbol, int declaratorSymbol);
  SemanticValue implicitIntParameter(int declaratorSymbol);
  SemanticValue parameterDeclarator(Initializer* init);

  CCParse& parser;
  SourceLocation loc;
};

// Productions 339 and 368: base, "(", parameters, ")", cv set, exception
// specification.
SemanticValue DeclaratorReducer::functionDeclarator() {
  // A null from the rule passes through declarator() as the value 0. In `f()()` the second
  // reduction finds the D_func of `f()` as symbol 1 and yields 0.
  return declarator(makeFunctionDeclarator(parser, loc, node<IDeclarator>(1),
                                           node<ASTTypeId>(3), cv(5), node<ExceptionSpec>(6)));
}

// Productions 340 and 369: base, "[", optional size, "]".
SemanticValue DeclaratorReducer::arrayDeclarator() {
  return declarator(makeArrayDeclarator(loc, node<IDeclarator>(1), node<Expression>(3)));
}

ASTTypeId* DeclaratorReducer::ellipsisParameter() {
  // The ellipsis is stored as a parameter with a type of its own and a nameless declarator, so the
  // list stays a plain chain of ASTTypeId.
  return new ASTTypeId(new TS_simple(loc, ST_ELLIPSIS),
                       new Declarator(new D_name(loc, nullptr), nullptr));
}

SemanticValue DeclaratorReducer::linkParameter(ASTTypeId* rest) {
  ASTTypeId* head = node<ASTTypeId>(1);
  // Lists are linked from the right: for `int a, char b` the node of b exists first, then
  // production 378 hangs it behind a. The head is dereferenced untested, so a parameter that came
  // out as 0 must never reach this step.
  head->setNextAcrossAmbiguities(rest);
  return valueOf<ASTTypeId>(head);
}

SemanticValue DeclaratorReducer::parameter(int specSymbol, int declaratorSymbol) {
  // A type specifier that another parse took (see declaration_actions.cc)
  // leaves this parse without a parameter.
  TypeSpecifier* specifier = node<TypeSpecifier>(specSymbol);
  if (!specifier) return 0;
  return valueOf<ASTTypeId>(new ASTTypeId(specifier, node<Declarator>(declaratorSymbol)));
}

SemanticValue DeclaratorReducer::implicitIntParameter(int declaratorSymbol) {
  // The language test comes before the allocation, so a refused parameter leaves no nodes behind.
  if (!parser.lang.allowImplicitInt) {
    traceCancel(loc, "implicit-int parameter definition in non-implicit-int language");
    return 0;
  }
  // ST_IMPLICIT_INT keeps a parameter without a written type distinct from one declared with
  // `int`, which carries ST_INT.
  return valueOf<ASTTypeId>(new ASTTypeId(
      new TS_simple(loc, ST_IMPLICIT_INT),
      new Declarator(node<IDeclarator>(declaratorSymbol), nullptr)));
}

// Productions 384 to 387; `init` is the default argument or null.
SemanticValue DeclaratorReducer::parameterDeclarator(Initializer* init) {
  return valueOf<Declarator>(new Declarator(node<IDeclarator>(1), init));
}

SemanticValue DeclaratorReducer::reduce(int production) {
  switch (production) {
    // Declarator.
    case 329: return declarator(new D_pointer(loc, cv(2), node<IDeclarator>(3)));
    case 330: return declarator(new D_reference(loc, node<IDeclarator>(2)));
    case 331:
      return declarator(new D_ptrToMember(loc, node<PQName>(1), cv(3), node<IDeclarator>(4)));
    case 332:
    case 333:
    case 334: return at(1);
    // The qualifiers may stand on both sides of symbol 3, which is not read. The two sets are
    // joined: const in symbol 2 and volatile in symbol 4 give one pointer with both.
    case 335: return declarator(new D_pointer(loc, cv(2) | cv(4), node<IDeclarator>(5)));
    case 336: return at(1);

    // DirectDeclarator.
    case 337:
    case 338: return declarator(new D_name(loc, node<PQName>(1)));
    case 339: return functionDeclarator();
    case 340: return arrayDeclarator();
    // Parentheses stay in the tree as a node. In `(*f)()` the base of the function declarator is
    // therefore this D_grouping, not the D_pointer inside it.
    case 341: return declarator(new D_grouping(loc, node<IDeclarator>(2)));
    case 342: return declarator(new D_array(loc, node<IDeclarator>(1), nullptr));
    case 343: return declarator(new D_grouping(loc, node<IDeclarator>(3)));

    // CVQualifierSeqOpt, CVQualifierSeq, CVQualifier: repeats are not
    // reported here.
    case 350: return CV_NONE;
    case 351:
    case 352: return at(1);
    // Sets are joined pairwise as the sequence grows: `const volatile` gives CV_CONST |
    // CV_VOLATILE.
    case 353: return cv(1) | cv(2);
    case 354: return CV_CONST;
    case 355: return CV_VOLATILE;
    case 356: return CV_RESTRICT;

    // TypeId.
    case 357:
      return valueOf<ASTTypeId>(
          new ASTTypeId(node<TypeSpecifier>(1), new Declarator(node<IDeclarator>(2), nullptr)));

    // AbstractDeclaratorOpt, AbstractDeclarator, DirectAbstractDeclaratorOpt.
    case 358: return abstractName();
    case 359: return at(1);
    case 360: return declarator(new D_pointer(loc, cv(2), node<IDeclarator>(3)));
    case 361: return declarator(new D_reference(loc, node<IDeclarator>(2)));
    case 362:
      return declarator(new D_ptrToMember(loc, node<PQName>(1), cv(3), node<IDeclarator>(4)));
    case 363: return at(1);
    case 364: return declarator(new D_pointer(loc, cv(2) | cv(4), node<IDeclarator>(5)));
    case 365: return at(1);
    case 366: return abstractName();
    case 367: return at(1);

    // DirectAbstractDeclarator.
    case 368: return functionDeclarator();
    case 369: return arrayDeclarator();
    case 370: return declarator(new D_grouping(loc, node<IDeclarator>(2)));
    case 371: return declarator(new D_array(loc, node<IDeclarator>(1), nullptr));
    case 372: return declarator(new D_grouping(loc, node<IDeclarator>(3)));

    // ParameterDeclarationClause, ParameterDeclarationList.
    case 373: return at(1);
    // Here 0 is a result, not a cancelled reduction: it is the empty parameter list, which
    // functionDeclarator() hands on as null.
    case 374: return 0;
    case 375: return valueOf<ASTTypeId>(ellipsisParameter());
    case 376: return linkParameter(ellipsisParameter());
    case 377: return at(1);
    case 378: return linkParameter(node<ASTTypeId>(3));

    // ParameterDeclaration: a storage class "register" is dropped.
    case 379: return parameter(1, 2);
    // The storage class is dropped by not reading its symbol: symbol 1 here, where it leads, and
    // symbol 2 in production 381, where it follows the type specifier.
    case 380: return parameter(2, 3);
    case 381: return parameter(1, 3);
    case 382: return implicitIntParameter(1);
    case 383: return implicitIntParameter(2);

    // ParameterDeclarator: an initializer is a default argument.
    case 384: return parameterDeclarator(nullptr);
    case 385: return parameterDeclarator(new IN_expr(loc, node<Expression>(3)));
    case 386: return parameterDeclarator(nullptr);
    case 387: return parameterDeclarator(new IN_expr(loc, node<Expression>(3)));
  }
  // Each case above returns, so this is reached just for numbers without a case, among them 344 to
  // 349. No value follows it, so the call must not come back.
  failAssertion("!\"production outside the declaration group\"", "declaration_actions",
                __LINE__);
}

}  // namespace

SemanticValue reduceDeclaratorProduction(CCParse& parser, int production,
                                         SemanticValue const* values, SourceLocation loc) {
  // The reducer is made for a single reduction and reads the caller's `values` in place, so that
  // array must outlive the call to reduce().
  DeclaratorReducer reducer(parser, values, loc);
  return reducer.reduce(production);
}

}  // namespace declaration_actions
}  // namespace norba
