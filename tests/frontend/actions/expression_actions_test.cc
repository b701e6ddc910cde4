// The reduction actions of the start production, the translation unit and
// the expressions, called directly with hand-made right-hand-side values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/actions/operator_name_text.h"
#include "frontend/base/exceptions.h"
#include "actions_test_support.h"

namespace norba {
namespace {

constexpr SourceLocation kLoc = 42;

StringRef interned(const char* text) { return globalStringTable().internString(text); }

Expression* var(const char* text) { return new E_variable(new PQ_name(0, interned(text))); }
SemanticValue varValue(const char* text) { return valueOf<Expression>(var(text)); }
ASTTypeId* intTypeId() {
  return new ASTTypeId(new TS_simple(0, ST_INT), new Declarator(new D_name(0, nullptr), nullptr));
}
ArgExpression* argList(std::vector<const char*> names) {
  ArgExpression* first = nullptr;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    ArgExpression* head = new ArgExpression(var(*it));
    head->next = first;
    first = head;
  }
  return first;
}

// Compact structural text of what the actions build. Each node is its kind
// name and its fields in order; names, simple types and literals print as
// their texts. The elements of next-linked lists, which no node owns, are
// collected for deletion.
class Shape {
 public:
  ~Shape() {
    for (ArgExpression* arg : unownedArgs) delete arg;
  }

  std::string expr(const Expression* e) {
    if (!e) return "null";
    switch (e->kind()) {
      case Expression::E_BOOLLIT:
        return e->asE_boolLitC()->b ? "true" : "false";
      case Expression::E_INTLIT:
        return e->asE_intLitC()->text;
      case Expression::E_FLOATLIT:
        return e->asE_floatLitC()->text;
      case Expression::E_CHARLIT:
        return e->asE_charLitC()->text;
      case Expression::E_STRINGLIT:
        return stringLit(e->asE_stringLitC());
      case Expression::E_VARIABLE:
        return name(e->asE_variableC()->name);
      case Expression::E_THIS:
        return "this";
      case Expression::E_FUNCALL:
        return node(e, {expr(e->asE_funCallC()->func), args(e->asE_funCallC()->args)});
      case Expression::E_CONSTRUCTOR:
        return node(e, {specifier(e->asE_constructorC()->spec), args(e->asE_constructorC()->args)});
      case Expression::E_FIELDACC:
        return node(e, {expr(e->asE_fieldAccC()->obj), name(e->asE_fieldAccC()->fieldName)});
      case Expression::E_ARROW:
        return node(e, {expr(e->asE_arrowC()->obj), name(e->asE_arrowC()->fieldName)});
      case Expression::E_SIZEOF:
        return node(e, {expr(e->asE_sizeofC()->expr)});
      case Expression::E_UNARY:
        return node(e, {unaryOpName(e->asE_unaryC()->op), expr(e->asE_unaryC()->expr)});
      case Expression::E_EFFECT:
        return node(e, {effectOpName(e->asE_effectC()->op), expr(e->asE_effectC()->expr)});
      case Expression::E_BINARY: {
        const E_binary* b = e->asE_binaryC();
        return "(" + expr(b->e1) + " " + binaryOpName(b->op) + " " + expr(b->e2) + ")";
      }
      case Expression::E_ADDROF:
        return node(e, {expr(e->asE_addrOfC()->expr)});
      case Expression::E_DEREF:
        return node(e, {expr(e->asE_derefC()->ptr)});
      case Expression::E_CAST:
        return node(e, {typeId(e->asE_castC()->ctype), expr(e->asE_castC()->expr)});
      case Expression::E_COND: {
        const E_cond* c = e->asE_condC();
        return node(e, {expr(c->cond), expr(c->th), expr(c->el)});
      }
      case Expression::E_GNUCOND:
        return node(e, {expr(e->asE_gnuCondC()->cond), expr(e->asE_gnuCondC()->el)});
      case Expression::E_SIZEOFTYPE:
        return node(e, {typeId(e->asE_sizeofTypeC()->atype)});
      case Expression::E_ALIGNOFTYPE:
        return node(e, {typeId(e->asE_alignofTypeC()->atype)});
      case Expression::E_ASSIGN: {
        const E_assign* a = e->asE_assignC();
        return node(e, {expr(a->target), binaryOpName(a->op), expr(a->src)});
      }
      case Expression::E_NEW: {
        const E_new* n = e->asE_newC();
        return node(e, {flag(n->colonColon, "::"), args(n->placementArgs), typeId(n->atype),
                        n->ctorArgs ? "(" + args(n->ctorArgs->list) + ")" : "null"});
      }
      case Expression::E_DELETE: {
        const E_delete* d = e->asE_deleteC();
        return node(e, {flag(d->colonColon, "::"), flag(d->array, "[]"), expr(d->expr)});
      }
      case Expression::E_KEYWORDCAST: {
        const E_keywordCast* k = e->asE_keywordCastC();
        return node(e, {castKeywordName(k->key), typeId(k->ctype), expr(k->expr)});
      }
      case Expression::E_TYPEIDEXPR:
        return node(e, {expr(e->asE_typeidExprC()->expr)});
      case Expression::E_TYPEIDTYPE:
        return node(e, {typeId(e->asE_typeidTypeC()->ttype)});
      case Expression::E_GROUPING:
        return node(e, {expr(e->asE_groupingC()->expr)});
      case Expression::E_STATEMENT:
        return node(e, {e->asE_statementC()->s->kindText()});
      case Expression::E_COMPOUNDLIT:
        return node(e, {typeId(e->asE_compoundLitC()->stype),
                        e->asE_compoundLitC()->init->kindText()});
      case Expression::E___BUILTIN_CONSTANT_P:
        return node(e, {expr(e->asE___builtin_constant_pC()->expr)});
      case Expression::E___BUILTIN_VA_ARG:
        return node(e, {expr(e->asE___builtin_va_argC()->expr),
                        typeId(e->asE___builtin_va_argC()->atype)});
      case Expression::E_ADDROFLABEL:
        return node(e, {e->asE_addrOfLabelC()->labelName});
      default:
        return e->kindText();
    }
  }

  std::string name(const PQName* n) {
    if (!n) return "null";
    switch (n->kind()) {
      case PQName::PQ_NAME:
        return n->asPQ_nameC()->name;
      case PQName::PQ_OPERATOR:
        return n->asPQ_operatorC()->fakeName;
      case PQName::PQ_TEMPLATE:
        return n->asPQ_templateC()->name + templArgs(n->asPQ_templateC()->templArgs);
      case PQName::PQ_QUALIFIER: {
        const PQ_qualifier* q = n->asPQ_qualifierC();
        return std::string(q->qualifier ? q->qualifier : "") + templArgs(q->templArgs) + "::" +
               name(q->rest);
      }
      default:
        return n->kindText();
    }
  }

  std::string specifier(const TypeSpecifier* s) {
    if (s->isTS_simple()) return simpleTypeName(s->asTS_simpleC()->id);
    if (s->isTS_name()) {
      return node(s, {name(s->asTS_nameC()->name), flag(s->asTS_nameC()->typenameUsed, "typename")});
    }
    return s->kindText();
  }

  std::string typeId(const ASTTypeId* t) {
    return t ? "TypeId(" + specifier(t->spec) + "," + declarator(t->decl->decl) + ")" : "null";
  }

  std::string declarator(const IDeclarator* d) {
    if (!d) return "null";
    switch (d->kind()) {
      case IDeclarator::D_NAME:
        return node(d, {name(d->asD_nameC()->name)});
      case IDeclarator::D_POINTER:
        return node(d, {cvFlagsText(d->asD_pointerC()->cv).c_str(),
                        declarator(d->asD_pointerC()->base)});
      case IDeclarator::D_ARRAY:
        return node(d, {declarator(d->asD_arrayC()->base), expr(d->asD_arrayC()->size)});
      case IDeclarator::D_PTRTOMEMBER: {
        const D_ptrToMember* p = d->asD_ptrToMemberC();
        return node(d, {name(p->nestedName), cvFlagsText(p->cv).c_str(), declarator(p->base)});
      }
      default:
        return d->kindText();
    }
  }

  std::string args(const ArgExpression* list) {
    std::string text = "[";
    for (const ArgExpression* a = list; a; a = a->next) {
      unownedArgs.push_back(const_cast<ArgExpression*>(a));
      text += (a == list ? "" : ",") + expr(a->expr);
    }
    return text + "]";
  }

 private:
  template <class Node>
  static std::string node(const Node* n, std::vector<std::string> fields) {
    std::string text = std::string(n->kindText()) + "(";
    for (size_t i = 0; i < fields.size(); i++) text += (i ? "," : "") + fields[i];
    return text + ")";
  }
  static std::string flag(bool set, const char* word) { return set ? word : "-"; }

  std::string stringLit(const E_stringLit* s) {
    return s->continuation ? std::string(s->text) + " " + stringLit(s->continuation) : s->text;
  }

  std::string templArgs(const TemplateArgument* list) {
    if (!list) return "";
    std::string text = "<";
    for (const TemplateArgument* a = list; a; a = a->next) {
      if (a != list) text += ",";
      text += a->isTA_nontype() ? expr(a->asTA_nontypeC()->expr) : a->kindText();
    }
    return text + ">";
  }

  std::vector<ArgExpression*> unownedArgs;
};

// What a production yields, for printing and deletion.
enum ValueKind { EXPRESSION, NAME, SPECIFIER, DECLARATOR, TYPE_ID, ARGS };

// A production, its right-hand-side values (consumed by the action) and the
// shape of what it yields.
struct NodeCase {
  int production;
  std::vector<SemanticValue> rhs;
  ValueKind kind;
  const char* shape;
};

class ExpressionActions : public ActionsTest {
 protected:
  SemanticValue reduceAt(int production, const std::vector<SemanticValue>& rhs) {
    std::vector<SemanticValue> values = rhs;
    values.push_back(0);
    return reduceProduction(&parser, production, values.data(), kLoc);
  }

  // The shape of the value, which is then deleted with what it owns.
  static std::string shapeOf(ValueKind kind, SemanticValue value) {
    Shape shape;
    std::string text;
    switch (kind) {
      case EXPRESSION:
        text = shape.expr(nodeOf<Expression>(value));
        delete nodeOf<Expression>(value);
        break;
      case NAME:
        text = shape.name(nodeOf<PQName>(value));
        delete nodeOf<PQName>(value);
        break;
      case SPECIFIER:
        text = shape.specifier(nodeOf<TypeSpecifier>(value));
        delete nodeOf<TypeSpecifier>(value);
        break;
      case DECLARATOR:
        text = shape.declarator(nodeOf<IDeclarator>(value));
        delete nodeOf<IDeclarator>(value);
        break;
      case TYPE_ID:
        text = shape.typeId(nodeOf<ASTTypeId>(value));
        delete nodeOf<ASTTypeId>(value);
        break;
      case ARGS:
        text = shape.args(nodeOf<ArgExpression>(value));
        break;
    }
    return text;
  }

  void checkShapes(const std::vector<NodeCase>& cases) {
    for (const NodeCase& c : cases) {
      SCOPED_TRACE(c.production);
      EXPECT_EQ(shapeOf(c.kind, reduceAt(c.production, c.rhs)), c.shape);
    }
  }
};

TEST_F(ExpressionActions, ExpressionNodesTakeTheirOperandsInFieldOrder) {
  const SemanticValue none = 0;
  // The expected value of __builtin_expect, which the action drops.
  Expression* expected = var("one");
  checkShapes({
      {7, {none}, EXPRESSION, "this"},
      {8, {none, varValue("a"), none}, EXPRESSION, "E_grouping(a)"},
      {9, {valueOf<PQName>(new PQ_name(0, interned("x")))}, EXPRESSION, "x"},
      {10, {none, valueOf(new S_compound(0, new OwnerTailList<Statement>)), none}, EXPRESSION,
       "E_statement(S_compound)"},
      {11, {none, valueOf(intTypeId()), none, valueOf(new IN_compound(0, new OwnerTailList<Initializer>))},
       EXPRESSION, "E_compoundLit(TypeId(int,D_name(null)),IN_compound)"},
      {12, {name("0x1F")}, EXPRESSION, "0x1F"},
      {13, {name("1.5e3")}, EXPRESSION, "1.5e3"},
      {15, {name("'c'")}, EXPRESSION, "'c'"},
      {16, {none}, EXPRESSION, "true"},
      {17, {none}, EXPRESSION, "false"},
      {35, {varValue("a"), none, varValue("i"), none}, EXPRESSION, "(a [] i)"},
      {36, {varValue("f"), valueOf(argList({"x", "y"}))}, EXPRESSION, "E_funCall(f,[x,y])"},
      {36, {varValue("f"), none}, EXPRESSION, "E_funCall(f,[])"},
      {37, {none, valueOf<PQName>(new PQ_name(0, interned("T"))), valueOf(argList({"x"}))}, EXPRESSION,
       "E_constructor(TS_name(T,typename),[x])"},
      {38, {valueOf<TypeSpecifier>(new TS_simple(0, ST_INT)), none}, EXPRESSION,
       "E_constructor(int,[])"},
      {39, {varValue("s"), none, valueOf<PQName>(new PQ_name(0, interned("f")))}, EXPRESSION,
       "E_fieldAcc(s,f)"},
      {40, {varValue("p"), none, valueOf<PQName>(new PQ_name(0, interned("f")))}, EXPRESSION,
       "E_arrow(p,f)"},
      {41, {varValue("x"), none}, EXPRESSION, "E_effect(++/*postfix*/,x)"},
      {42, {varValue("x"), none}, EXPRESSION, "E_effect(--/*postfix*/,x)"},
      {43, {CK_REINTERPRET, none, valueOf(intTypeId()), none, none, varValue("x"), none}, EXPRESSION,
       "E_keywordCast(reinterpret_cast,TypeId(int,D_name(null)),x)"},
      {44, {none, none, varValue("x"), none}, EXPRESSION, "E_typeidExpr(x)"},
      {45, {none, none, valueOf(intTypeId()), none}, EXPRESSION, "E_typeidType(TypeId(int,D_name(null)))"},
      {67, {none, varValue("x")}, EXPRESSION, "E_effect(++/*prefix*/,x)"},
      {68, {none, varValue("x")}, EXPRESSION, "E_effect(--/*prefix*/,x)"},
      {69, {none, varValue("x")}, EXPRESSION, "E_sizeof(x)"},
      {71, {none, varValue("p")}, EXPRESSION, "E_deref(p)"},
      {72, {none, varValue("x")}, EXPRESSION, "E_addrOf(x)"},
      {73, {none, varValue("x")}, EXPRESSION, "E_unary(+,x)"},
      {74, {none, varValue("x")}, EXPRESSION, "E_unary(-,x)"},
      {75, {none, varValue("x")}, EXPRESSION, "E_unary(!,x)"},
      {76, {none, varValue("x")}, EXPRESSION, "E_unary(~,x)"},
      {77, {none, none, valueOf(intTypeId()), none}, EXPRESSION,
       "E_sizeofType(TypeId(int,D_name(null)))"},
      {79, {none, varValue("x")}, EXPRESSION, "E___builtin_constant_p(x)"},
      {80, {none, none, valueOf(intTypeId()), none}, EXPRESSION,
       "E_alignofType(TypeId(int,D_name(null)))"},
      {81, {none, none, varValue("e"), none, valueOf(expected), none}, EXPRESSION,
       "E_grouping(e)"},
      {82, {none, none, varValue("ap"), none, valueOf(intTypeId()), none}, EXPRESSION,
       "E___builtin_va_arg(ap,TypeId(int,D_name(null)))"},
      {83, {none, name("done")}, EXPRESSION, "E_addrOfLabel(done)"},
      {86, {1, none, valueOf(argList({"buf"})), valueOf(intTypeId()), none}, EXPRESSION,
       "E_new(::,[buf],TypeId(int,D_name(null)),null)"},
      {87, {0, none, none, none, valueOf(intTypeId()), none, valueOf(new ArgExpressionListOpt(nullptr))},
       EXPRESSION, "E_new(-,[],TypeId(int,D_name(null)),([]))"},
      {99, {0, none, varValue("p")}, EXPRESSION, "E_delete(-,-,p)"},
      {100, {1, none, none, none, varValue("p")}, EXPRESSION, "E_delete(::,[],p)"},
      {115, {none, valueOf(intTypeId()), none, varValue("x")}, EXPRESSION,
       "E_cast(TypeId(int,D_name(null)),x)"},
      {116, {none, valueOf(intTypeId()), none, varValue("x")}, EXPRESSION,
       "E_cast(TypeId(int,D_name(null)),x)"},
      {143, {varValue("c"), none, varValue("a"), none, varValue("b")}, EXPRESSION,
       "E_cond(c,a,b)"},
      {144, {varValue("c"), none, none, varValue("b")}, EXPRESSION, "E_gnuCond(c,b)"},
      {146, {varValue("x"), BIN_LSHIFT, varValue("n")}, EXPRESSION, "E_assign(x,<<,n)"},
      {146, {varValue("x"), BIN_ASSIGN, varValue("y")}, EXPRESSION, "E_assign(x,=,y)"},
      {161, {}, EXPRESSION, "true"},
  });
  delete expected;
}

TEST_F(ExpressionActions, BinaryOperatorsKeepTheirOperandsInOrder) {
  const struct {
    int production;
    const char* op;
  } operators[] = {
      {118, ".*"}, {119, "->*"}, {120, "*"},  {121, "/"},  {122, "%"},  {123, "+"},
      {124, "-"},  {125, "<<"},  {126, ">>"}, {128, "<"},  {129, ">"},  {130, "<="},
      {131, ">="}, {132, "<?"},  {133, ">?"}, {135, "=="}, {136, "!="}, {137, "&"},
      {138, "^"},  {139, "|"},   {140, "&&"}, {141, "||"}, {160, ","},
  };
  for (const auto& o : operators) {
    EXPECT_EQ(shapeOf(EXPRESSION, reduceAt(o.production, {varValue("a"), 0, varValue("b")})),
              std::string("(a ") + o.op + " b)")
        << o.production;
  }
  // a - b - c, as the left-recursive reductions build it.
  const SemanticValue ab = reduceAt(124, {varValue("a"), 0, varValue("b")});
  EXPECT_EQ(shapeOf(EXPRESSION, reduceAt(124, {ab, 0, varValue("c")})), "((a - b) - c)");
}

TEST_F(ExpressionActions, CodeNonterminalsYieldTheirCodes) {
  const struct {
    int production;
    SemanticValue code;
  } cases[] = {
      {58, CK_DYNAMIC},  {59, CK_STATIC},     {60, CK_REINTERPRET}, {61, CK_CONST},
      {84, 0},           {85, 1},             {148, BIN_MULT},      {149, BIN_DIV},
      {150, BIN_MOD},    {151, BIN_PLUS},     {152, BIN_MINUS},     {153, BIN_RSHIFT},
      {154, BIN_LSHIFT}, {155, BIN_BITAND},   {156, BIN_BITXOR},    {157, BIN_BITOR},
      {158, BIN_ASSIGN},
  };
  for (const auto& c : cases) EXPECT_EQ(reduceAt(c.production, {0}), c.code) << c.production;
}

TEST_F(ExpressionActions, PassingProductionsYieldTheirValueUnchanged) {
  const struct {
    int production;
    int length;
    int passed;
  } cases[] = {
      {0, 2, 1},   {1, 1, 1},   {2, 1, 1},   {5, 2, 1},   {6, 1, 1},   {14, 1, 1},
      {18, 1, 1},  {23, 1, 1},  {28, 1, 1},  {29, 1, 1},  {33, 3, 2},  {34, 1, 1},
      {65, 1, 1},  {66, 1, 1},  {70, 1, 1},  {78, 1, 1},  {89, 3, 2},  {94, 1, 1},
      {101, 1, 1}, {103, 1, 1}, {114, 1, 1}, {117, 1, 1}, {127, 1, 1}, {134, 1, 1},
      {142, 1, 1}, {145, 1, 1}, {147, 1, 1}, {159, 1, 1}, {162, 1, 1}, {163, 1, 1},
      {165, 1, 1},
  };
  for (const auto& c : cases) {
    std::vector<SemanticValue> rhs;
    for (int k = 1; k <= c.length; k++) rhs.push_back(0x1000 * k + c.production);
    EXPECT_EQ(reduceAt(c.production, rhs), rhs[c.passed - 1]) << c.production;
  }
  for (int production : {64, 88, 97, 164}) EXPECT_EQ(reduceAt(production, {}), 0u) << production;
}

TEST_F(ExpressionActions, NamesAndTheirQualifiers) {
  const SemanticValue none = 0;
  auto pq = [](const char* text) { return valueOf<PQName>(new PQ_name(0, interned(text))); };
  auto targs = [](const char* text) {
    return valueOf<TemplateArgument>(new TA_nontype(var(text), nullptr));
  };
  auto plus = [] { return valueOf<OperatorName>(new ON_operator(OP_PLUS)); };
  auto conversion = [] { return valueOf<OperatorName>(new ON_conversion(intTypeId())); };
  checkShapes({
      {24, {none, pq("x")}, NAME, "::x"},
      {25, {name("x")}, NAME, "x"},
      {26, {plus()}, NAME, "operator+"},
      {27, {conversion()}, NAME, "conversion-operator"},
      {30, {name("N"), none, pq("x")}, NAME, "N::x"},
      {31, {name("C"), none, targs("1"), none, none, pq("x")}, NAME, "C<1>::x"},
      {32, {none, name("C"), none, targs("1"), none, none, pq("x")}, NAME,
       "C<TA_templateUsed,1>::x"},
      {102, {none, pq("x")}, NAME, "::x"},
      {104, {none, name("f"), none, targs("2"), none}, NAME, "f<TA_templateUsed,2>"},
      {104, {none, name("f"), none, none, none}, NAME, "f<TA_templateUsed>"},
      {105, {none, name("T")}, NAME, "~T"},
      {106, {none, name("T"), none, targs("3"), none}, NAME, "~T<3>"},
      {107, {conversion()}, NAME, "conversion-operator"},
      {108, {none, name("C"), none, none, none, none, pq("m")}, NAME,
       "C<TA_templateUsed>::m"},
      {109, {name("f"), none, targs("4"), none}, NAME, "f<4>"},
      {110, {name("m")}, NAME, "m"},
      {111, {plus()}, NAME, "operator+"},
      {112, {name("C"), none, targs("5"), none, none, pq("m")}, NAME, "C<5>::m"},
      {113, {name("N"), none, pq("m")}, NAME, "N::m"},
  });
}

TEST_F(ExpressionActions, MadeTextsAreInternedAndNodesWithLocationsTakeTheReductions) {
  const SemanticValue destructor = reduceAt(105, {0, name("T")});
  EXPECT_EQ(nodeOf<PQ_name>(destructor)->name, interned("~T"));
  EXPECT_EQ(nodeOf<PQ_name>(destructor)->loc, kLoc);
  delete nodeOf<PQName>(destructor);
  const SemanticValue op = reduceAt(26, {valueOf<OperatorName>(new ON_operator(OP_BRACKETS))});
  EXPECT_EQ(nodeOf<PQ_operator>(op)->fakeName, interned("operator[]"));
  delete nodeOf<PQName>(op);
  EXPECT_EQ(nodeOf<const char>(reduceAt(19, {0})), interned("__FUNCTION__"));
  EXPECT_EQ(nodeOf<const char>(reduceAt(20, {0})), interned("__PRETTY_FUNCTION__"));

  const SemanticValue specifier = reduceAt(51, {0});
  EXPECT_EQ(nodeOf<TypeSpecifier>(specifier)->loc, kLoc);
  EXPECT_EQ(nodeOf<TypeSpecifier>(specifier)->cv, CV_NONE);
  delete nodeOf<TypeSpecifier>(specifier);
  const SemanticValue builtin = reduceAt(79, {0, varValue("x")});
  EXPECT_EQ(nodeOf<E___builtin_constant_p>(builtin)->loc, kLoc);
  delete nodeOf<Expression>(builtin);
  const SemanticValue declarator = reduceAt(91, {});
  EXPECT_EQ(nodeOf<IDeclarator>(declarator)->loc, kLoc);
  delete nodeOf<IDeclarator>(declarator);
}

TEST_F(ExpressionActions, ConstructorTypesAreSimpleOrNamedSpecifiers) {
  checkShapes({
      {46, {valueOf<PQName>(new PQ_name(0, interned("T")))}, SPECIFIER, "TS_name(T,-)"},
      {47, {0}, SPECIFIER, "char"},
      {48, {0}, SPECIFIER, "wchar_t"},
      {49, {0}, SPECIFIER, "bool"},
      {50, {0}, SPECIFIER, "short int"},
      {51, {0}, SPECIFIER, "int"},
      {52, {0}, SPECIFIER, "long int"},
      {53, {0}, SPECIFIER, "int"},
      {54, {0}, SPECIFIER, "unsigned int"},
      {55, {0}, SPECIFIER, "float"},
      {56, {0}, SPECIFIER, "double"},
      {57, {0}, SPECIFIER, "void"},
  });
}

TEST_F(ExpressionActions, NewTypeDeclarators) {
  const SemanticValue none = 0;
  checkShapes({
      {90, {valueOf<TypeSpecifier>(new TS_simple(0, ST_CHAR)), reduceAt(91, {})}, TYPE_ID,
       "TypeId(char,D_name(null))"},
      {92, {none, CV_CONST, reduceAt(91, {})}, DECLARATOR, "D_pointer(const,D_name(null))"},
      {93, {valueOf<PQName>(new PQ_name(0, interned("C"))), none, CV_NONE, reduceAt(91, {})},
       DECLARATOR, "D_ptrToMember(C,,D_name(null))"},
  });
  // new int[n][4]
  const SemanticValue inner = reduceAt(95, {none, varValue("n"), none});
  checkShapes({{96, {inner, none, valueOf<Expression>(new E_intLit(interned("4"))), none},
                DECLARATOR, "D_array(D_array(D_name(null),n),4)"}});
}

TEST_F(ExpressionActions, AnArrayOfAFunctionDeclaratorCancelsTheReduction) {
  D_func* function = new D_func(0, new D_name(0, nullptr), nullptr, CV_NONE, nullptr, nullptr);
  Expression* size = var("n");
  std::string output;
  {
    TraceChannel cancel("cancel");
    const SemanticValue result =
        reduceCapturing(96, {valueOf<IDeclarator>(function), 0, valueOf(size), 0}, output, LOC_UNKNOWN);
    EXPECT_EQ(result, 0u);
  }
  EXPECT_NE(output.find("%%% cancel: "), std::string::npos) << output;
  EXPECT_NE(output.find(std::string(locationText(LOC_UNKNOWN).c_str()) +
                        ": function returning an array\n"),
            std::string::npos)
      << output;
  // Without the channel the cancellation is silent.
  EXPECT_EQ(reduceCapturing(96, {valueOf<IDeclarator>(function), 0, valueOf(size), 0}, output,
                            LOC_UNKNOWN),
            0u);
  EXPECT_EQ(output, "");
  delete function;
  delete size;
}

TEST_F(ExpressionActions, ListsKeepSourceOrder) {
  // f(a, b, c): the right-recursive expression list.
  const SemanticValue c = reduceAt(62, {varValue("c")});
  const SemanticValue bc = reduceAt(63, {varValue("b"), 0, c});
  const SemanticValue abc = reduceAt(63, {varValue("a"), 0, bc});
  EXPECT_EQ(shapeOf(ARGS, abc), "[a,b,c]");

  // A translation unit appends in order and drops stray semicolons.
  auto form = [](SimpleTypeId id) {
    return valueOf<TopForm>(new TF_decl(0, new Declaration(0, new TS_simple(0, id), nullptr)));
  };
  SemanticValue unit = reduceAt(3, {});
  unit = reduceAt(4, {unit, form(ST_INT)});
  unit = reduceAt(5, {unit, 0});
  unit = reduceAt(4, {unit, form(ST_CHAR)});
  TranslationUnit* tu = nodeOf<TranslationUnit>(unit);
  ASSERT_EQ(tu->topForms.count(), 2);
  EXPECT_EQ(tu->topForms.nth(0)->asTF_declC()->decl->spec->asTS_simpleC()->id, ST_INT);
  EXPECT_EQ(tu->topForms.nth(1)->asTF_declC()->decl->spec->asTS_simpleC()->id, ST_CHAR);
  EXPECT_EQ(reduceAt(1, {unit}), unit);
  delete tu;

  // Adjacent string literals chain through their continuations.
  const SemanticValue last = reduceAt(21, {name("\"b\"")});
  const SemanticValue first = reduceAt(22, {name("\"a\""), last});
  EXPECT_EQ(nodeOf<E_stringLit>(first)->continuation, nodeOf<E_stringLit>(last));
  EXPECT_EQ(shapeOf(EXPRESSION, first), "\"a\" \"b\"");

  // new T() has an empty but present constructor argument list.
  const SemanticValue empty = reduceAt(98, {0, 0, 0});
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(nodeOf<ArgExpressionListOpt>(empty)->list, nullptr);
  delete nodeOf<ArgExpressionListOpt>(empty);
}

TEST(OperatorText, NamesEveryKindOfOperatorFunction) {
  const struct {
    OperatorName* name;
    const char* text;
  } cases[] = {
      {new ON_newDel(true, false), "operator new"},
      {new ON_newDel(true, true), "operator new[]"},
      {new ON_newDel(false, false), "operator delete"},
      {new ON_newDel(false, true), "operator delete[]"},
      {new ON_operator(OP_NOT), "operator!"},
      {new ON_operator(OP_QUESTION), "operator?"},
      {new ON_operator(OP_MAXIMUM), "operator>?"},
      {new ON_conversion(nullptr), "conversion-operator"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(operatorText(c.name), c.text);
    delete c.name;
  }
}

TEST(OperatorText, AnOperatorCodeOutsideTheTableFailsItsCheck) {
  ON_operator bad(static_cast<OverloadableOp>(NUM_OVERLOADABLE_OPS));
  try {
    operatorText(&bad);
    ADD_FAILURE() << "no assertion";
  } catch (const x_assert& failure) {
    EXPECT_STREQ(failure.condition.c_str(), "validCode(op)");
  }
}

TEST_F(ExpressionActions, AProductionOutsideTheGroupFailsItsCheck) {
  SemanticValue values[1] = {0};
  EXPECT_THROW(reduceExpressionProduction(parser, 166, values, kLoc), x_assert);
  EXPECT_THROW(reduceExpressionProduction(parser, -1, values, kLoc), x_assert);
}

}  // namespace
}  // namespace norba
