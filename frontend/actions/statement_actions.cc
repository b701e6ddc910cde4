// The actions of the statement productions: labels, statements, compound
// statements, conditions and the initialisers of `for`. A statement-level
// expression is always wrapped in a FullExpression.
#include "frontend/actions/cc_parse.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "statement_actions";

// The productions of the nonterminal Statement.
constexpr int kFirstStatement = 168;
constexpr int kLastStatement = 191;

// The declaration-flag bits of a modifier set.
constexpr ModifierSet kDeclFlagBits = 0x3FF;

// The value of the k-th right-hand-side symbol (counting from 1).
template <class T>
T* symbol(SemanticValue const* values, int k) {
  return reinterpret_cast<T*>(values[k - 1]);
}

StringRef nameSymbol(SemanticValue const* values, int k) {
  return reinterpret_cast<StringRef>(values[k - 1]);
}

SemanticValue valueOf(void const* node) { return reinterpret_cast<SemanticValue>(node); }

FullExpression* full(SemanticValue const* values, int k) {
  return new FullExpression(symbol<Expression>(values, k));
}

CN_expr* trueCondition() { return new CN_expr(new FullExpression(new E_boolLit(true))); }

// A declaration without a type specifier inside a function; cancelled (null)
// unless implicit int is allowed.
Statement* implicitIntStatement(CCParse& parser, SemanticValue const* values, SourceLocation loc) {
  if (!parser.lang.allowImplicitInt) {
    traceStream("cancel") << locationText(loc).c_str()
                          << ": implicit-int statement-level Declaration in non-implicit-int "
                             "language\n";
    return nullptr;
  }
  ModifierSet modifiers = static_cast<ModifierSet>(values[0]);
  Declaration* declaration =
      new Declaration(modifiers & kDeclFlagBits, new TS_simple(loc, ST_IMPLICIT_INT),
                      symbol<Declarator>(values, 2));
  return new S_decl(loc, declaration);
}

Statement* statement(CCParse& parser, int production, SemanticValue const* values,
                     SourceLocation loc) {
  switch (production) {
    case 168:
      return new S_label(loc, nameSymbol(values, 1), symbol<Statement>(values, 2));
    case 169:
      return new S_case(loc, symbol<Expression>(values, 2), symbol<Statement>(values, 4));
    case 170:
      return new S_default(loc, symbol<Statement>(values, 3));
    case 171:
    case 172:
    case 185:
      return symbol<Statement>(values, 1);
    case 173:
      return new S_if(loc, symbol<Condition>(values, 3), symbol<Statement>(values, 5),
                      new S_skip(loc));
    case 174:
      return new S_if(loc, symbol<Condition>(values, 3), symbol<Statement>(values, 5),
                      symbol<Statement>(values, 7));
    case 175:
      return new S_switch(loc, symbol<Condition>(values, 3), symbol<Statement>(values, 5));
    case 176:
      return new S_while(loc, symbol<Condition>(values, 3), symbol<Statement>(values, 5));
    case 177:
      return new S_doWhile(loc, symbol<Statement>(values, 2), full(values, 5));
    case 178:
      return new S_for(loc, symbol<Statement>(values, 3), symbol<Condition>(values, 4),
                       full(values, 6), symbol<Statement>(values, 8));
    case 179:
      return new S_break(loc);
    case 180:
      return new S_continue(loc);
    case 181:
      return new S_return(loc, full(values, 2));
    case 182:
      return new S_return(loc, nullptr);
    case 183:
      return new S_goto(loc, nameSymbol(values, 2));
    case 184:
      return new S_decl(loc, symbol<Declaration>(values, 1));
    case 186:
      return new S_asm(loc, symbol<E_stringLit>(values, 1));
    case 187:
      return new S_namespaceDecl(loc, symbol<NamespaceDecl>(values, 1));
    case 188:
      return new S_function(loc, symbol<Function>(values, 1));
    case 189:
      return new S_rangeCase(loc, symbol<Expression>(values, 2), symbol<Expression>(values, 4),
                             symbol<Statement>(values, 6));
    case 190:
      return new S_computedGoto(loc, symbol<Expression>(values, 3));
    case 191:
      return implicitIntStatement(parser, values, loc);
    default:
      xfailure("not a Statement production");
  }
}

}  // namespace

SemanticValue reduceStatementProduction(CCParse& parser, int production,
                                        SemanticValue const* values, SourceLocation loc) {
  if (production >= kFirstStatement && production <= kLastStatement) {
    return valueOf(statement(parser, production, values, loc));
  }
  switch (production) {
    // LabelAndColon: the label's name; attributes are dropped.
    case 166:
    case 167:
      return values[0];

    // ExpressionStatement
    case 192:
      return valueOf(new S_skip(loc));
    case 193:
      return valueOf(new S_expr(loc, full(values, 1)));

    // CompoundStatement and the helper that fills it.
    case 194:
      return values[0];
    case 195:
    case 197:
      symbol<S_compound>(values, 1)->stmts.append(symbol<Statement>(values, 2));
      return values[0];
    case 196:
      return valueOf(new S_compound(loc, new OwnerTailList<Statement>()));

    // Condition and ConditionOpt
    case 198:
      return valueOf(new CN_expr(full(values, 1)));
    case 199: {
      Initializer* init = new IN_expr(loc, symbol<Expression>(values, 4));
      Declarator* declarator = new Declarator(symbol<IDeclarator>(values, 2), init);
      return valueOf(new CN_decl(new ASTTypeId(symbol<TypeSpecifier>(values, 1), declarator)));
    }
    case 200:
      return valueOf(trueCondition());
    case 201:
      return values[0];

    // ForInitStatement
    case 202:
      return values[0];
    case 203:
      return valueOf(new S_decl(loc, symbol<Declaration>(values, 1)));

    default:
      xfailure("not a statement production");
  }
}

}  // namespace norba
