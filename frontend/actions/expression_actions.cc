// The actions of the start production, the translation unit and the
// expression productions (0 .. 165): primary, postfix, unary, cast, binary,
// conditional and assignment expressions, the names they use, literals,
// argument lists and the new and delete expressions.
#include <string>

#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declarator_rules.h"
#include "frontend/actions/grammar_actions.h"
#include "frontend/actions/operator_name_text.h"
#include "frontend/actions/rhs_values.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"

namespace norba {

namespace {

const char kAssertSource[] = "expression_actions";

// The constant that a production stores in the node it builds or yields
// itself: an operator, cast-keyword or simple-type code, or a flag.
struct ProductionCode {
  int production;
  // One int field serves several enums and the flags. The reducer that handles the production
  // casts it back to the right type, so an entry must hold a code of the kind its production
  // expects.
  int code;
};

// The order of entries is free, but a production should appear once, since a later entry would
// overwrite an earlier one in the lookup table. Different productions may share a code: 51 and 53
// both give ST_INT, and 123 and 151 both give BIN_PLUS, once for `a + b` and once for `a += b`.
const ProductionCode kProductionCodes[] = {
    // TOK_TRUE, TOK_FALSE as E_boolLit.
    {16, true}, {17, false},
    // Subscript.
    {35, BIN_BRACKETS},
    // Postfix increment and decrement.
    {41, EFF_POSTINC}, {42, EFF_POSTDEC},
    // CtorExpressionType: the simple type keywords.
    {47, ST_CHAR}, {48, ST_WCHAR_T}, {49, ST_BOOL}, {50, ST_SHORT_INT}, {51, ST_INT},
    {52, ST_LONG_INT}, {53, ST_INT}, {54, ST_UNSIGNED_INT}, {55, ST_FLOAT}, {56, ST_DOUBLE},
    {57, ST_VOID},
    // CastKeyword.
    {58, CK_DYNAMIC}, {59, CK_STATIC}, {60, CK_REINTERPRET}, {61, CK_CONST},
    // Prefix increment and decrement, the unary operators.
    {67, EFF_PREINC}, {68, EFF_PREDEC},
    {73, UNY_PLUS}, {74, UNY_MINUS}, {75, UNY_NOT}, {76, UNY_BITNOT},
    // ColonColonOpt; the "[]" of delete.
    {84, false}, {85, true}, {99, false}, {100, true},
    // BinExp_high.
    {118, BIN_DOT_STAR}, {119, BIN_ARROW_STAR}, {120, BIN_MULT}, {121, BIN_DIV},
    {122, BIN_MOD}, {123, BIN_PLUS}, {124, BIN_MINUS}, {125, BIN_LSHIFT}, {126, BIN_RSHIFT},
    // BinExp_mid.
    {128, BIN_LESS}, {129, BIN_GREATER}, {130, BIN_LESSEQ}, {131, BIN_GREATEREQ},
    {132, BIN_MINIMUM}, {133, BIN_MAXIMUM},
    // BinaryExpression.
    {135, BIN_EQUAL}, {136, BIN_NOTEQUAL}, {137, BIN_BITAND}, {138, BIN_BITXOR},
    {139, BIN_BITOR}, {140, BIN_AND}, {141, BIN_OR},
    // AssignmentOperator.
    {148, BIN_MULT}, {149, BIN_DIV}, {150, BIN_MOD}, {151, BIN_PLUS}, {152, BIN_MINUS},
    {153, BIN_RSHIFT}, {154, BIN_LSHIFT}, {155, BIN_BITAND}, {156, BIN_BITXOR},
    {157, BIN_BITOR}, {158, BIN_ASSIGN},
    // The comma operator.
    {160, BIN_COMMA},
};

// Zero cannot mark an empty slot, because false is a real code, as in productions 17, 84 and 99.
constexpr int kNoCode = -1;
// Productions count from 0 up to and including the last one, hence the extra slot.
constexpr int kProductionCount = LAST_EXPRESSION_PRODUCTION + 1;

// kProductionCodes indexed by production.
class ProductionCodeTable {
 public:
  ProductionCodeTable() {
    // The array starts out uninitialised, so the marker has to go into each slot before the
    // entries are copied; otherwise operator[] could not tell a gap from a code.
    for (int& code : codes) code = kNoCode;
    for (const ProductionCode& entry : kProductionCodes) codes[entry.production] = entry.code;
  }
  int operator[](int production) const {
    // Catches a production that a reducer expects to have a code but that has no entry. It does
    // not check the index, which must already lie within 0 to LAST_EXPRESSION_PRODUCTION.
    xassert(codes[production] != kNoCode);
    return codes[production];
  }

 private:
  int codes[kProductionCount];
};

int productionCode(int production) {
  // Built on the first call and kept for the rest of the run, so later lookups are plain array
  // reads.
  static const ProductionCodeTable table;
  return table[production];
}

template <class T>
SemanticValue valueOf(T* node) {
  // The cast forgets the type, so a value must be read back as the type it was stored as. Callers
  // therefore write valueOf<Expression>(new E_this()): the pointer becomes an Expression* before
  // the cast, matching node<Expression>() on the reading side.
  return reinterpret_cast<SemanticValue>(node);
}

SemanticValue valueOf(StringRef text) { return reinterpret_cast<SemanticValue>(text); }

// Stores the number itself, not a pointer. A code of 0, such as false for a missing leading `::`,
// is a proper value here and not an absent node.
SemanticValue codeValue(int code) { return static_cast<SemanticValue>(code); }

StringRef intern(CCParse& parser, const std::string& text) {
  // The text often comes from a temporary std::string that dies with the statement, so nodes keep
  // the interned reference rather than a pointer into that string.
  return parser.str.internString(text.c_str());
}

// The name of an operator function: a PQ_operator over `name` with its
// interned text.
PQName* operatorName(CCParse& parser, SourceLocation loc, OperatorName* name) {
  return new PQ_operator(loc, name, intern(parser, operatorText(name)));
}

// A template argument list that starts with the marker of the keyword
// "template" written before the template name.
TemplateArgument* templateUsed(TemplateArgument* arguments) {
  return new TA_templateUsed(arguments);
}

StringRef destructorName(CCParse& parser, StringRef className) {
  // A destructor has no name node of its own: `~Foo` becomes an ordinary name whose text includes
  // the tilde.
  return intern(parser, std::string("~") + className);
}

SemanticValue binary(const RhsValues& rhs, int production) {
  // Operands are taken from symbols 1 and 3, so this fits just those productions with the operator
  // as symbol 2. The subscript `a[i]` fits too: `[` is symbol 2 and i is symbol 3.
  return valueOf<Expression>(new E_binary(rhs.node<Expression>(1),
                                          static_cast<BinaryOp>(productionCode(production)),
                                          rhs.node<Expression>(3)));
}

// The caller passes the operand because its position differs: symbol 1 in `x++`, symbol 2 in
// `++x`.
SemanticValue effect(int production, Expression* operand) {
  return valueOf<Expression>(new E_effect(static_cast<EffectOp>(productionCode(production)),
                                          operand));
}

// Productions 0 .. 33: the start production, the translation unit, primary
// expressions, literals and names.
SemanticValue reducePrimary(CCParse& parser, int production, const RhsValues& rhs,
                            SourceLocation loc) {
  switch (production) {
    case 0:  // File TOK_EOF
    case 1:  // TranslationUnit
    case 2:  // TOK_NAME
    case 5:  // TranslationUnit TOK_SEMICOLON
    case 6:  // Literal
    case 14:  // StringLiteral
    case 18:  // TOK_STRING_LITERAL
    case 23:  // PQualifiedId
    case 28:  // TemplateId
    case 29:  // UnqualifiedId
      // A production that merely renames its symbol passes the value through unchanged and builds
      // no node.
      return rhs.at(1);
    case 3:
      return valueOf(new TranslationUnit(new OwnerTailList<TopForm>));
    case 4: {
      TranslationUnit* unit = rhs.node<TranslationUnit>(1);
      // The existing unit is extended in place and returned again, so forms are appended in the
      // order in which they are reduced, and one TranslationUnit serves the whole list started by
      // production 3.
      unit->topForms.append(rhs.node<TopForm>(2));
      return valueOf(unit);
    }
    case 7:
      return valueOf<Expression>(new E_this());
    case 8:
      return valueOf<Expression>(new E_grouping(rhs.node<Expression>(2)));
    case 9:
      return valueOf<Expression>(new E_variable(rhs.node<PQName>(1)));
    case 10:
      return valueOf<Expression>(new E_statement(rhs.node<S_compound>(2)));
    case 11:
      return valueOf<Expression>(
          new E_compoundLit(rhs.node<ASTTypeId>(2), rhs.node<IN_compound>(4)));
    case 12:
      // The literal keeps its source spelling; no number is computed here, so `0x10` and `16`
      // remain different texts.
      return valueOf<Expression>(new E_intLit(rhs.text(1)));
    case 13:
      return valueOf<Expression>(new E_floatLit(rhs.text(1)));
    case 15:
      return valueOf<Expression>(new E_charLit(rhs.text(1)));
    case 16:
    case 17:
      return valueOf<Expression>(new E_boolLit(productionCode(production)));
    case 19:
      // The keyword's own spelling is interned as if it were literal text. The name of the
      // enclosing function is not filled in at this point.
      return valueOf(intern(parser, "__FUNCTION__"));
    case 20:
      return valueOf(intern(parser, "__PRETTY_FUNCTION__"));
    case 21:
      return valueOf(new E_stringLit(rhs.text(1), nullptr));
    case 22:
      return valueOf(new E_stringLit(rhs.text(1), rhs.node<E_stringLit>(2)));
    // Adjacent literals form a chain built from the right: for `"a" "b"`, production 21 makes the
    // node of "b" with no successor, then this one puts "a" in front of it.
    case 24:
      // With neither a text nor arguments, the qualifier stands for a leading `::`.
      return valueOf<PQName>(new PQ_qualifier(loc, nullptr, nullptr, rhs.node<PQName>(2)));
    case 25:
      return valueOf<PQName>(new PQ_name(loc, rhs.text(1)));
    case 26:
    case 27:
      return valueOf(operatorName(parser, loc, rhs.node<OperatorName>(1)));
    case 30:
      // The inner name exists first, so qualifiers nest from right to left: `A::B::c` is A over B
      // over c, and a walk from the head meets them in source order.
      return valueOf<PQName>(
          new PQ_qualifier(loc, rhs.text(1), nullptr, rhs.node<PQName>(3)));
    case 31:
      return valueOf<PQName>(new PQ_qualifier(loc, rhs.text(1), rhs.node<TemplateArgument>(3),
                                              rhs.node<PQName>(6)));
    case 32:
      // The keyword in front moves each symbol up by one compared with production 31: name 2
      // instead of 1, arguments 4 instead of 3, remaining name 7 instead of 6. The marker from
      // templateUsed() is what keeps the keyword visible in the tree.
      return valueOf<PQName>(new PQ_qualifier(
          loc, rhs.text(2), templateUsed(rhs.node<TemplateArgument>(4)), rhs.node<PQName>(7)));
    case 33:  // TOK_LPAREN ExpressionListOpt TOK_RPAREN
      return rhs.at(2);
  }
  xfailure("not a primary-expression production");
}

// Productions 34 .. 65: postfix expressions, constructor types, cast
// keywords and argument lists.
SemanticValue reducePostfix(int production, const RhsValues& rhs, SourceLocation loc) {
  switch (production) {
    case 34:  // PrimaryExpression
    case 65:  // ExpressionList
      return rhs.at(1);
    case 35:
      return binary(rhs, production);
    case 36:
      return valueOf<Expression>(
          new E_funCall(rhs.node<Expression>(1), rhs.node<ArgExpression>(2)));
    case 37:
      return valueOf<Expression>(new E_constructor(new TS_name(loc, rhs.node<PQName>(2), true),
                                                   rhs.node<ArgExpression>(3)));
    case 38:
      return valueOf<Expression>(
          new E_constructor(rhs.node<TypeSpecifier>(1), rhs.node<ArgExpression>(2)));
    case 39:
      return valueOf<Expression>(new E_fieldAcc(rhs.node<Expression>(1), rhs.node<PQName>(3)));
    case 40:
      return valueOf<Expression>(new E_arrow(rhs.node<Expression>(1), rhs.node<PQName>(3)));
    case 41:
    case 42:
      return effect(production, rhs.node<Expression>(1));
    case 43:
      // Symbol 1 is the code yielded by productions 58 to 61, not a node. In `static_cast<T>(e)`
      // the type is symbol 3 and the operand symbol 6, with the brackets between them.
      return valueOf<Expression>(
          new E_keywordCast(static_cast<CastKeyword>(rhs.at(1)), rhs.node<ASTTypeId>(3),
                            rhs.node<Expression>(6)));
    case 44:
      return valueOf<Expression>(new E_typeidExpr(rhs.node<Expression>(3)));
    case 45:
      return valueOf<Expression>(new E_typeidType(rhs.node<ASTTypeId>(3)));
    case 46:
      return valueOf<TypeSpecifier>(new TS_name(loc, rhs.node<PQName>(1), false));
    case 58:
    case 59:
    case 60:
    case 61:
      return codeValue(productionCode(production));
    case 62:
      return valueOf(new ArgExpression(rhs.node<Expression>(1)));
    case 63: {
      ArgExpression* head = new ArgExpression(rhs.node<Expression>(1));
      // Symbol 3 is the rest of the list, already linked, so for `f(a, b)` the node of b exists
      // before a is put in front of it.
      head->setNext(rhs.node<ArgExpression>(3));
      return valueOf(head);
    }
    case 64:
      // An empty argument list is null, so the E_funCall of `f()` gets null arguments.
      return 0;
  }
  // The simple type keywords differ just in their code, so a range test replaces eleven cases; the
  // codes in kProductionCodes must cover 47 to 57 without a gap.
  if (47 <= production && production <= 57) {
    return valueOf<TypeSpecifier>(
        new TS_simple(loc, static_cast<SimpleTypeId>(productionCode(production))));
  }
  xfailure("not a postfix-expression production");
}

// Productions 66 .. 100: unary expressions, new and delete.
SemanticValue reduceUnary(int production, const RhsValues& rhs, SourceLocation loc) {
  switch (production) {
    case 66:  // PostfixExpression
    case 70:  // DeleteExpression
    case 78:  // NewExpression
    case 94:  // DirectNewDeclarator
      return rhs.at(1);
    case 67:
    case 68:
      return effect(production, rhs.node<Expression>(2));
    case 69:
      return valueOf<Expression>(new E_sizeof(rhs.node<Expression>(2)));
    case 71:
      return valueOf<Expression>(new E_deref(rhs.node<Expression>(2)));
    case 72:
      return valueOf<Expression>(new E_addrOf(rhs.node<Expression>(2)));
    case 73:
    case 74:
    case 75:
    case 76:
      return valueOf<Expression>(new E_unary(static_cast<UnaryOp>(productionCode(production)),
                                             rhs.node<Expression>(2)));
    case 77:
      return valueOf<Expression>(new E_sizeofType(rhs.node<ASTTypeId>(3)));
    case 79:
      return valueOf<Expression>(new E___builtin_constant_p(loc, rhs.node<Expression>(2)));
    case 80:
      return valueOf<Expression>(new E_alignofType(rhs.node<ASTTypeId>(3)));
    case 81:  // the expected value $5 is dropped
      return valueOf<Expression>(new E_grouping(rhs.node<Expression>(3)));
    case 82:
      return valueOf<Expression>(
          new E___builtin_va_arg(loc, rhs.node<Expression>(3), rhs.node<ASTTypeId>(5)));
    case 83:
      return valueOf<Expression>(new E_addrOfLabel(rhs.text(2)));
    case 84:
    case 85:
      return codeValue(productionCode(production));
    case 86:
      // Symbol 1 is the `::` flag, and symbol 3 the placement arguments, null if omitted. In
      // production 87 the parentheses around the type shift it from 4 to 5 and the initializer
      // from 5 to 7.
      return valueOf(new E_new(rhs.flag(1), rhs.node<ArgExpression>(3), rhs.node<ASTTypeId>(4),
                               rhs.node<ArgExpressionListOpt>(5)));
    case 87:
      return valueOf(new E_new(rhs.flag(1), rhs.node<ArgExpression>(3), rhs.node<ASTTypeId>(5),
                               rhs.node<ArgExpressionListOpt>(7)));
    case 88:
    case 97:
      // Stands for an omitted part of a new expression, placement arguments or initializer, which
      // E_new then receives as null.
      return 0;
    case 89:  // TOK_LPAREN ExpressionList TOK_RPAREN
      return rhs.at(2);
    case 90:
      return valueOf(new ASTTypeId(rhs.node<TypeSpecifier>(1),
                                   new Declarator(rhs.node<IDeclarator>(2), nullptr)));
    case 91:
      return valueOf<IDeclarator>(new D_name(loc, nullptr));
    case 92:
      return valueOf<IDeclarator>(
          new D_pointer(loc, static_cast<CvQualifiers>(rhs.at(2)), rhs.node<IDeclarator>(3)));
    case 93:
      return valueOf<IDeclarator>(new D_ptrToMember(
          loc, rhs.node<PQName>(1), static_cast<CvQualifiers>(rhs.at(3)), rhs.node<IDeclarator>(4)));
    case 95:
      // The first bound wraps a fresh nameless D_name, so the function test cannot fire. For `new
      // int[2][3]` this gives an array of size 2 over the name, and production 96 wraps that in an
      // array of size 3: the last bound written is the outermost node.
      return valueOf<IDeclarator>(
          makeArrayDeclarator(loc, new D_name(loc, nullptr), rhs.node<Expression>(2)));
    case 96:
      return valueOf<IDeclarator>(
          makeArrayDeclarator(loc, rhs.node<IDeclarator>(1), rhs.node<Expression>(3)));
    case 98:
      // The list gets a wrapper so that two forms stay apart: `new T` has a null initializer from
      // production 97, while `new T()` has this node over a null list.
      return valueOf(new ArgExpressionListOpt(rhs.node<ArgExpression>(2)));
    case 99:
      return valueOf(new E_delete(rhs.flag(1), productionCode(production),
                                  rhs.node<Expression>(3)));
    case 100:
      // The brackets take symbols 3 and 4, which moves the operand to 5. The table supplies true
      // for this production and false for 99, the form without brackets.
      return valueOf(new E_delete(rhs.flag(1), productionCode(production),
                                  rhs.node<Expression>(5)));
  }
  xfailure("not a unary-expression production");
}

// Productions 101 .. 113: the member name after "." or "->".
SemanticValue reduceNameAfterDot(CCParse& parser, int production, const RhsValues& rhs,
                                 SourceLocation loc) {
  switch (production) {
    case 101:  // NAD1
    case 103:  // NAD2
      return rhs.at(1);
    case 102:
      return valueOf<PQName>(new PQ_qualifier(loc, nullptr, nullptr, rhs.node<PQName>(2)));
    case 104:
      return valueOf<PQName>(
          new PQ_template(loc, rhs.text(2), templateUsed(rhs.node<TemplateArgument>(4))));
    case 105:
      return valueOf<PQName>(new PQ_name(loc, destructorName(parser, rhs.text(2))));
    case 106:
      // The tilde goes into the name while the arguments stay separate: `~Foo<int>` becomes a
      // PQ_template named "~Foo" with the argument int.
      return valueOf<PQName>(new PQ_template(loc, destructorName(parser, rhs.text(2)),
                                             rhs.node<TemplateArgument>(4)));
    case 107:
    case 111:
      return valueOf(operatorName(parser, loc, rhs.node<OperatorName>(1)));
    case 108:
      return valueOf<PQName>(new PQ_qualifier(
          loc, rhs.text(2), templateUsed(rhs.node<TemplateArgument>(4)), rhs.node<PQName>(7)));
    case 109:
      // A template name that ends the member name becomes a PQ_template, as in `x.f<int>`. If `::`
      // follows, as in `x.A<int>::f`, production 112 stores the arguments in a PQ_qualifier
      // instead.
      return valueOf<PQName>(new PQ_template(loc, rhs.text(1), rhs.node<TemplateArgument>(3)));
    case 110:
      return valueOf<PQName>(new PQ_name(loc, rhs.text(1)));
    case 112:
      return valueOf<PQName>(new PQ_qualifier(loc, rhs.text(1), rhs.node<TemplateArgument>(3),
                                              rhs.node<PQName>(6)));
    case 113:
      return valueOf<PQName>(
          new PQ_qualifier(loc, rhs.text(1), nullptr, rhs.node<PQName>(3)));
  }
  xfailure("not a member-name production");
}

// Productions 114 .. 165: casts, binary, conditional, assignment and comma
// expressions.
SemanticValue reduceOperatorExpression(int production, const RhsValues& rhs) {
  switch (production) {
    // The precedence levels leave no trace of their own: an operand such as `a` climbs from
    // UnaryExpression to Expression as the same value.
    case 114:  // UnaryExpression
    case 117:  // CastExpression
    case 127:  // BinExp_high
    case 134:  // BinExp_mid
    case 142:  // BinaryExpression
    case 145:  // ConditionalExpression
    case 147:  // ThrowExpression
    case 159:  // AssignmentExpression
    case 162:  // Expression
    case 163:  // AssignmentExpression
    case 165:  // ConstantExpression
      return rhs.at(1);
    case 115:
    case 116:
      return valueOf<Expression>(new E_cast(rhs.node<ASTTypeId>(2), rhs.node<Expression>(4)));
    case 143:
      return valueOf<Expression>(new E_cond(rhs.node<Expression>(1), rhs.node<Expression>(3),
                                            rhs.node<Expression>(5)));
    case 144:
      // The middle operand is left out in `a ?: b`, so `?` and `:` are symbols 2 and 3 and the
      // alternative is symbol 4.
      return valueOf<Expression>(new E_gnuCond(rhs.node<Expression>(1), rhs.node<Expression>(4)));
    case 146:
      // Symbol 2 is a code from productions 148 to 158: `a += b` arrives with BIN_PLUS, and a
      // plain `a = b` with BIN_ASSIGN.
      return valueOf<Expression>(new E_assign(rhs.node<Expression>(1),
                                              static_cast<BinaryOp>(rhs.at(2)),
                                              rhs.node<Expression>(3)));
    case 161:  // an omitted step of a for statement reads as true
      return valueOf<Expression>(new E_boolLit(true));
    case 164:
      // Nothing is built for the omitted expression, which reads as null; production 161, by
      // contrast, supplies a literal.
      return 0;
  }
  if (148 <= production && production <= 158) return codeValue(productionCode(production));
  // What remains has the form operand, operator, operand: 118 to 126, 128 to 133, 135 to 141 and
  // the comma in 160. A new production in this group that has another form needs its own case
  // above, or it would be read as a binary expression or stop at the table's assertion.
  return binary(rhs, production);
}

}  // namespace

SemanticValue reduceExpressionProduction(CCParse& parser, int production,
                                         SemanticValue const* values, SourceLocation loc) {
  const RhsValues rhs(values);
  // This test has to come first: the chain below compares upper bounds alone, so a negative number
  // would otherwise go to reducePrimary().
  if (production < 0 || production > LAST_EXPRESSION_PRODUCTION) {
    xfailure("not an expression production");
  }
  // Each bound must agree with the cases of its reducer. If productions are renumbered, these
  // limits, the case labels and kProductionCodes have to change together.
  if (production <= 33) return reducePrimary(parser, production, rhs, loc);
  if (production <= 65) return reducePostfix(production, rhs, loc);
  if (production <= 100) return reduceUnary(production, rhs, loc);
  if (production <= 113) return reduceNameAfterDot(parser, production, rhs, loc);
  return reduceOperatorExpression(production, rhs);
}

}  // namespace norba
