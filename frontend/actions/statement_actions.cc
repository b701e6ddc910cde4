// The actions of the statement productions: labels, statements, compound
// statements, conditions and the initialisers of `for`. A statement-level
// expression is always wrapped in a FullExpression.
#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declaration_action_support.h"
#include "frontend/actions/rhs_values.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "statement_actions";

// The productions of the nonterminal Statement.
constexpr int kFirstStatement = 168;
// Both ends are inclusive, and each number between them needs a case in statement(): one without a
// case would reach its xfailure.
constexpr int kLastStatement = 191;

FullExpression* full(const RhsValues& rhs, int k) {
  return new FullExpression(rhs.node<Expression>(k));
}

// Stands in for the condition a `for` leaves out, so that S_for still receives a condition node.
// Each call builds fresh nodes.
CN_expr* trueCondition() { return new CN_expr(new FullExpression(new E_boolLit(true))); }

// A declaration without a type specifier inside a function; cancelled (null)
// unless implicit int is allowed.
Statement* implicitIntStatement(CCParse& parser, const RhsValues& rhs, SourceLocation loc) {
  // Tested before any node is built. The null travels through statement() and pointerValue() and
  // becomes the zero value that cancels the reduction.
  if (!parser.lang.allowImplicitInt) {
    traceCancel(loc, "implicit-int statement-level Declaration in non-implicit-int language");
    return nullptr;
  }
  // Value 1 is a bit set, not a node. Only the bits in UM_DECL_FLAGS reach the Declaration; the
  // others are dropped here without a report.
  ModifierSet modifiers = static_cast<ModifierSet>(rhs.at(1));
  Declaration* declaration =
      new Declaration(modifiers & declaration_actions::UM_DECL_FLAGS, new TS_simple(loc, ST_IMPLICIT_INT),
                      rhs.node<Declarator>(2));
  return new S_decl(loc, declaration);
}

// Builds the node for productions 168 to 191. Positions count keywords and punctuation too: in
// production 174, "if ( cond ) stmt else stmt", the parts are values 3, 5 and 7. Null comes back
// only from a child passed through or from a cancelled implicit-int declaration.
Statement* statement(CCParse& parser, int production, const RhsValues& rhs,
                     SourceLocation loc) {
  switch (production) {
    case 168:
      return new S_label(loc, rhs.text(1), rhs.node<Statement>(2));
    case 169:
      // Case expressions stay bare; they are not wrapped in a FullExpression.
      return new S_case(loc, rhs.node<Expression>(2), rhs.node<Statement>(4));
    case 170:
      return new S_default(loc, rhs.node<Statement>(3));
    case 171:
    case 172:
    case 185:
      return rhs.node<Statement>(1);
    case 173:
      // A missing else becomes an S_skip at the location of the `if`, so the else branch is filled
      // in both forms.
      return new S_if(loc, rhs.node<Condition>(3), rhs.node<Statement>(5),
                      new S_skip(loc));
    case 174:
      return new S_if(loc, rhs.node<Condition>(3), rhs.node<Statement>(5),
                      rhs.node<Statement>(7));
    case 175:
      return new S_switch(loc, rhs.node<Condition>(3), rhs.node<Statement>(5));
    case 176:
      return new S_while(loc, rhs.node<Condition>(3), rhs.node<Statement>(5));
    case 177:
      return new S_doWhile(loc, rhs.node<Statement>(2), full(rhs, 5));
    case 178:
      // The condition directly follows the initialiser, because value 3 already includes its
      // semicolon; value 5 is the second semicolon.
      return new S_for(loc, rhs.node<Statement>(3), rhs.node<Condition>(4),
                       full(rhs, 6), rhs.node<Statement>(8));
    case 179:
      return new S_break(loc);
    case 180:
      return new S_continue(loc);
    case 181:
      return new S_return(loc, full(rhs, 2));
    case 182:
      // A plain "return;" carries a null expression, which users of S_return must expect.
      return new S_return(loc, nullptr);
    case 183:
      return new S_goto(loc, rhs.text(2));
    case 184:
      return new S_decl(loc, rhs.node<Declaration>(1));
    case 186:
      return new S_asm(loc, rhs.node<E_stringLit>(1));
    case 187:
      return new S_namespaceDecl(loc, rhs.node<NamespaceDecl>(1));
    case 188:
      return new S_function(loc, rhs.node<Function>(1));
    case 189:
      return new S_rangeCase(loc, rhs.node<Expression>(2), rhs.node<Expression>(4),
                             rhs.node<Statement>(6));
    case 190:
      return new S_computedGoto(loc, rhs.node<Expression>(3));
    case 191:
      return implicitIntStatement(parser, rhs, loc);
    default:
      xfailure("not a Statement production");
  }
}

}  // namespace

// Sends the Statement range to statement() and handles the remaining productions itself. A zero
// result means that the reduction is cancelled.
SemanticValue reduceStatementProduction(CCParse& parser, int production,
                                        SemanticValue const* values, SourceLocation loc) {
  const RhsValues rhs(values);
  if (production >= kFirstStatement && production <= kLastStatement) {
    return pointerValue(statement(parser, production, rhs, loc));
  }
  switch (production) {
    // LabelAndColon: the label's name; attributes are dropped.
    case 166:
    case 167:
      return rhs.at(1);

    // ExpressionStatement
    case 192:
      return pointerValue(new S_skip(loc));
    case 193:
      return pointerValue(new S_expr(loc, full(rhs, 1)));

    // CompoundStatement and the helper that fills it.
    case 194:
      return rhs.at(1);
    case 195:
    case 197:
      // The list grows in place and the same S_compound is handed on, so statements keep their
      // source order and no node is built per step. Production 196 supplies the empty compound to
      // start from.
      rhs.node<S_compound>(1)->stmts.append(rhs.node<Statement>(2));
      return rhs.at(1);
    case 196:
      return pointerValue(new S_compound(loc, new OwnerTailList<Statement>()));

    // Condition and ConditionOpt
    case 198:
      return pointerValue(new CN_expr(full(rhs, 1)));
    case 199: {
      // For "T d = e" the values used are 1, 2 and 4, value 3 being the "=". The initialiser goes
      // into the declarator, and that into the type-id the condition holds.
      Initializer* init = new IN_expr(loc, rhs.node<Expression>(4));
      Declarator* declarator = new Declarator(rhs.node<IDeclarator>(2), init);
      return pointerValue(new CN_decl(new ASTTypeId(rhs.node<TypeSpecifier>(1), declarator)));
    }
    case 200:
      return pointerValue(trueCondition());
    case 201:
      return rhs.at(1);

    // ForInitStatement
    case 202:
      return rhs.at(1);
    case 203:
      return pointerValue(new S_decl(loc, rhs.node<Declaration>(1)));

    default:
      xfailure("not a statement production");
  }
}

}  // namespace norba
