// Every node class, built with each of its children present: its kind and
// name, its kind test and down-casts, the order in which a walk visits it,
// a deep copy that walks the same and shares no node, and deletion (run
// under the address sanitizer this also shows nothing leaks or is freed
// twice).
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "tests/support/assertion_capture.h"
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace {

using namespace testing_support;

// Short children; the traces they give are in the comments.
S_skip* skip() { return new S_skip(kLoc); }  // S_skip()
// Allocates a new node on every call, as do the helpers around it. One helper can therefore appear
// twice in a case; a node held in two places would be entered twice by the walk and freed twice at
// the end.
D_name* dname() { return new D_name(kLoc, pqName()); }  // D_name(PQ_name())
CN_expr* cnExpr() { return new CN_expr(fullExpr()); }  // CN_expr(FullExpression(E_intLit()))
TA_templateUsed* targ() { return new TA_templateUsed(nullptr); }  // TA_templateUsed()
// Both null arguments keep the trace childless. With a typeId() in place of the first null, as in
// the table's own TP_type case, the trace becomes TP_type(ASTTypeId(TS_simple())).
TP_type* tparam() { return new TP_type(kLoc, "T", nullptr, nullptr); }  // TP_type()
E_stringLit* strlit() { return new E_stringLit("\"a\"", nullptr); }  // E_stringLit()
ND_usingDir* nsdecl() { return new ND_usingDir(pqName()); }  // ND_usingDir(PQ_name())
TF_decl* tfDecl() { return new TF_decl(kLoc, declaration()); }  // TF_decl(Declaration(TS_simple()))
// Declarator(D_name(PQ_name())IN_expr(E_intLit()))
Declarator* declarator() { return new Declarator(dname(), new IN_expr(kLoc, lit())); }

// Another leaf of the same family as `node`, for the failing down-casts.
TopForm* anotherLeaf(TopForm* n) {
  // One fixed leaf serves for every node of the family except a node of that same leaf, which gets
  // a second one: a TF_asm gets a TF_namespaceDecl, and any other top form gets a TF_asm. The
  // result must never have the kind of `n`, or the down-casts that are expected to fail would
  // succeed.
  if (n->isTF_asm()) return new TF_namespaceDecl(kLoc, nullptr);
  return new TF_asm(kLoc, nullptr);
}
// The static type of the argument picks the overload, and with it the family. A new family needs
// its own overload, declared above checkLeaf: a function in an unnamed namespace is not found by
// argument-dependent lookup, so the template sees just the overloads declared before it.
PQName* anotherLeaf(PQName* n) {
  // Null or childless arguments are enough, since the result is asked for its kind and then thrown
  // away. Because it has no child nodes, checkLeaf can free it with a plain delete.
  if (n->isPQ_name()) return new PQ_variable(kLoc, nullptr);
  return new PQ_name(kLoc, "x");
}
TypeSpecifier* anotherLeaf(TypeSpecifier* n) {
  if (n->isTS_simple()) return new TS_type(kLoc, nullptr);
  return new TS_simple(kLoc, ST_INT);
}
Member* anotherLeaf(Member* n) {
  if (n->isMR_access()) return new MR_decl(kLoc, nullptr);
  return new MR_access(kLoc, AK_PUBLIC);
}
IDeclarator* anotherLeaf(IDeclarator* n) {
  if (n->isD_name()) return new D_grouping(kLoc, nullptr);
  return new D_name(kLoc, nullptr);
}
OperatorName* anotherLeaf(OperatorName* n) {
  if (n->isON_operator()) return new ON_newDel(true, false);
  return new ON_operator(OP_PLUS);
}
Statement* anotherLeaf(Statement* n) {
  if (n->isS_skip()) return new S_break(kLoc);
  return new S_skip(kLoc);
}
Condition* anotherLeaf(Condition* n) {
  if (n->isCN_expr()) return new CN_decl(nullptr);
  return new CN_expr(nullptr);
}
Expression* anotherLeaf(Expression* n) {
  if (n->isE_this()) return new E_boolLit(true);
  return new E_this();
}
Initializer* anotherLeaf(Initializer* n) {
  if (n->isIN_expr()) return new IN_ctor(kLoc, nullptr);
  return new IN_expr(kLoc, nullptr);
}
TemplateDeclaration* anotherLeaf(TemplateDeclaration* n) {
  if (n->isTD_decl()) return new TD_func(nullptr, nullptr);
  return new TD_decl(nullptr, nullptr);
}
TemplateParameter* anotherLeaf(TemplateParameter* n) {
  if (n->isTP_type()) return new TP_nontype(kLoc, nullptr, nullptr);
  return new TP_type(kLoc, nullptr, nullptr, nullptr);
}
TemplateArgument* anotherLeaf(TemplateArgument* n) {
  if (n->isTA_templateUsed()) return new TA_type(nullptr, nullptr);
  return new TA_templateUsed(nullptr);
}
NamespaceDecl* anotherLeaf(NamespaceDecl* n) {
  if (n->isND_usingDir()) return new ND_usingDecl(nullptr);
  return new ND_usingDir(nullptr);
}
// The leaves here begin with TS_ but belong to ASTTypeof, not to TypeSpecifier. The TypeSpecifier
// leaf is TS_typeof, which holds one of these as its child.
ASTTypeof* anotherLeaf(ASTTypeof* n) {
  if (n->isTS_typeof_type()) return new TS_typeof_expr(nullptr);
  return new TS_typeof_type(nullptr);
}
// Designator leaves carry no short family prefix, so their tests and casts are formed from the
// whole class name, as in isFieldDesignator.
Designator* anotherLeaf(Designator* n) {
  if (n->isFieldDesignator()) return new SubscriptDesignator(kLoc, nullptr, nullptr);
  return new FieldDesignator(kLoc, "x");
}

std::string upper(const std::string& text) {
  std::string result;
  // toupper is undefined for negative values other than EOF, and a plain char may be negative,
  // hence the cast to unsigned char first. Underscores and digits pass through unchanged, so
  // "E_intLit" becomes "E_INTLIT".
  for (char c : text) result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Completes the deferred copies of the functions in a copied tree, as the
// semantic analysis does before it checks a body.
class CopyFinisher : public ASTVisitor {
 public:
  // Handles a Function wherever the walk meets one: at the root in the Function case, or below a
  // parent such as TF_func, MR_func or TD_func. Trees without a Function pass through untouched,
  // so every case can use the same finisher.
  bool visitFunction(Function* function) override {
    function->finishDeferredCopy();
    return true;
  }
};

// One row of the table: the name that kindText must return, and the trace that both the original
// and its copy must give. `check` is a plain function pointer, so the code behind it can hold no
// state and is handed its own row as an argument.
struct KindCase {
  const char* name;
  const char* trace;
  void (*check)(const KindCase&);
};

// What one case observed; compared with the case by checkResults, so that
// the per-class templates below stay small.
struct Observed {
  // The texts are kept as std::string, which makes EXPECT_EQ compare characters and not pointers,
  // and keeps the traces readable after the trees have been deleted.
  std::string kindText;
  // This flag and the next matter for leaves alone. checkLeaf overwrites both; for a plain class
  // they keep their initial value and checkResults does not look at them.
  bool castsToItself = true;   // isX, asX, asXC and asXOrNull on the node
  bool otherRefused = true;    // isX and asXOrNull on another leaf
  std::string asFailure;       // asX on another leaf
  std::string asCFailure;      // asXC on another leaf
  std::string trace;
  std::string copyKindText;
  std::string copyTrace;
  bool copySharesNodes = false;
};

// Runs when both trees are already destroyed, so a mismatch leaves no nodes behind. The checks are
// EXPECT and not ASSERT, so a wrong kind name does not hide a wrong trace in the same case.
void checkResults(const KindCase& c, const Observed& seen, bool leaf) {
  EXPECT_EQ(seen.kindText, c.name);
  EXPECT_EQ(seen.trace, c.trace);
  EXPECT_EQ(seen.copyKindText, c.name);
  EXPECT_EQ(seen.copyTrace, c.trace);
  EXPECT_FALSE(seen.copySharesNodes);
  // A plain class belongs to no family and has no down-casts. Its failure texts are still empty at
  // this point and would not match the condition built below.
  if (!leaf) return;
  // A refused cast reports the condition it asserted as source text, in which the kind code is the
  // class name in capitals. For E_intLit the expected text is "kind() == E_INTLIT".
  const std::string condition = "kind() == " + upper(c.name);
  EXPECT_TRUE(seen.castsToItself);
  EXPECT_TRUE(seen.otherRefused);
  EXPECT_EQ(seen.asFailure, condition);
  EXPECT_EQ(seen.asCFailure, condition);
}

// Compares node addresses, so it means something just while both trees are alive; a freed address
// could be handed out again and look shared. Two empty lists count as sharing nothing.
bool sharesNodes(const std::vector<const void*>& original, const std::vector<const void*>& copied) {
  const std::set<const void*> originalSet(original.begin(), original.end());
  for (const void* p : copied) {
    if (originalSet.count(p)) return true;
  }
  // A set drops repeats, so a smaller set means the walk entered one address twice within the
  // original, as when a case hangs the same node in two places. For example {a, b, a} gives a set
  // of 2 against a list of 3, and the result is true.
  return originalSet.size() != original.size();
}

// Takes over `node`: it and the copy are both gone on return, so a caller has to read everything
// it wants from the node beforehand. `seen` receives all but the kind text of the original and the
// results of the casts.
template <class Node>
void walkCopyAndDelete(Node* node, Observed& seen) {
  seen.trace = walkTrace(node);
  auto* copy = node->deepCopy();
  CopyFinisher finisher;
  // Has to come before the copy is traced. Until its deferred copy is finished, a copied Function
  // is not complete, and the comparison with the original's trace is meant for the completed tree.
  copy->walk(finisher);
  seen.copyKindText = copy->kindText();
  seen.copyTrace = walkTrace(copy);
  // Done while both trees still exist, since the comparison is by address.
  seen.copySharesNodes = sharesNodes(enteredNodes(node), enteredNodes(copy));
  // A plain delete would not do here: it leaves the elements of FakeLists behind, such as the
  // arguments of an E_funCall or the declarators of a Declaration.
  destroyTree(copy);
  destroyTree(node);
}

// Reads the kind text first, because walkCopyAndDelete destroys the node. The false passed to
// checkResults skips the cast checks, which need a family.
template <class Class>
void checkPlain(const KindCase& c, Class* node) {
  Observed seen;
  seen.kindText = node->kindText();
  walkCopyAndDelete(node, seen);
  checkResults(c, seen, false);
}

// Gets the four generated members of one leaf as pointers to members of its family: the test, the
// cast, the const cast and the cast that may return null. The body is thus written once for all
// leaves, and the LEAF macro supplies the names. It takes over `built`.
template <class Family, class Leaf>
void checkLeaf(const KindCase& c, Leaf* built, bool (Family::*is)() const, Leaf* (Family::*as)(),
               const Leaf* (Family::*asC)() const, Leaf* (Family::*asOrNull)()) {
  Observed seen;
  // From here on the node is used through its family, as other code would hold it. kindText, the
  // copy and the deletion therefore have to find the right leaf from a base pointer.
  Family* node = built;
  const Family* constNode = node;
  seen.kindText = node->kindText();
  // Every cast must return the very pointer that was built, not just something non-null. The last
  // term ties the numeric kind to the name table: indexing kindNames by kind() must give the same
  // text as kindText(), and the std::string on one side makes this a comparison of characters.
  seen.castsToItself = (node->*is)() && (node->*as)() == built && (constNode->*asC)() == built &&
                       (node->*asOrNull)() == built && Family::kindNames[node->kind()] == seen.kindText;
  Family* other = anotherLeaf(node);
  const Family* constOther = other;
  // The two gentle ways to ask, which must answer no without asserting. The casts that do assert
  // are tried next, under failedCondition.
  seen.otherRefused = !(other->*is)() && (other->*asOrNull)() == nullptr;
  // The result of the cast is dropped; what counts is the text of the condition that failed. The
  // const variant is tried separately because it is a function of its own with its own check.
  seen.asFailure = failedCondition([&] { (other->*as)(); });
  seen.asCFailure = failedCondition([&] { (constOther->*asC)(); });
  delete other;
  walkCopyAndDelete(node, seen);
  checkResults(c, seen, true);
}

// Builds the row for one leaf and pastes the member names from the class name: E_intLit yields
// isE_intLit, asE_intLit, asE_intLitC and asE_intLitOrNull. The `new` stands inside a lambda
// without captures, so it converts to the function pointer, and nodes are made when the case runs,
// not when the table is initialized. The constructor arguments may be absent, as for E_this.
#define LEAF(Family, Leaf, trace, ...)                                                      \
  KindCase {                                                                                \
    #Leaf, trace, [](const KindCase& c) {                                                   \
      checkLeaf<Family, Leaf>(c, new Leaf(__VA_ARGS__), &Family::is##Leaf, &Family::as##Leaf, \
                              &Family::as##Leaf##C, &Family::as##Leaf##OrNull);             \
    }                                                                                       \
  }

// The row for a class outside the families. Only the class name, the trace and the constructor
// arguments are needed, since checkPlain tries no casts.
#define PLAIN(Class, trace, ...)                                                       \
  KindCase {                                                                           \
    #Class, trace, [](const KindCase& c) { checkPlain(c, new Class(__VA_ARGS__)); }    \
  }

// In a trace each node is written as its name and its children in parentheses, with no separator.
// The walk enters only the head of a chain of template arguments or parameters: PQ_qualifier is
// built with two arguments, yet its trace has one TA_templateUsed(), and TD_func shows its
// TP_type() but not the TP_nontype behind it. Other lists appear in full, such as both Enumerators
// of TS_enumSpec. Strings, flags and operators leave no mark, nor do the variable and type behind
// PQ_variable and TS_type.
const KindCase kKindCases[] = {
  PLAIN(TranslationUnit, "TranslationUnit(TF_asm(E_stringLit())TF_decl(Declaration(TS_simple())))",
        heapList<TopForm>({new TF_asm(kLoc, strlit()), tfDecl()})),
  LEAF(TopForm, TF_decl, "TF_decl(Declaration(TS_simple()))", kLoc, declaration()),
  LEAF(TopForm, TF_func, "TF_func(Function(TS_simple()S_compound()))", kLoc, function()),
  LEAF(TopForm, TF_template, "TF_template(TD_decl(TP_type()Declaration(TS_simple())))", kLoc,
       new TD_decl(tparam(), declaration())),
  LEAF(TopForm, TF_explicitInst, "TF_explicitInst(Declaration(TS_simple()))", kLoc,
       declaration()),
  LEAF(TopForm, TF_linkage, "TF_linkage(TranslationUnit(TF_decl(Declaration(TS_simple()))))",
       kLoc, "\"C\"", new TranslationUnit(heapList<TopForm>({tfDecl()}))),
  LEAF(TopForm, TF_one_linkage, "TF_one_linkage(TF_decl(Declaration(TS_simple())))", kLoc,
       "\"C\"", tfDecl()),
  LEAF(TopForm, TF_asm, "TF_asm(E_stringLit())", kLoc, strlit()),
  LEAF(TopForm, TF_namespaceDefn, "TF_namespaceDefn(TF_asm(E_stringLit())TF_asm(E_stringLit()))",
       kLoc, "ns", heapList<TopForm>({new TF_asm(kLoc, strlit()), new TF_asm(kLoc, strlit())})),
  LEAF(TopForm, TF_namespaceDecl, "TF_namespaceDecl(ND_usingDir(PQ_name()))", kLoc, nsdecl()),
  PLAIN(Function,
        "Function(TS_simple()Declarator(D_name(PQ_name())IN_expr(E_intLit()))"
        "MemberInit(PQ_name())S_compound()Handler(ASTTypeId(TS_simple())S_compound()))",
        DF_STATIC, simpleSpec(), declarator(), new MemberInit(pqName(), nullptr), emptyBlock(),
        new Handler(typeId(), emptyBlock())),
  PLAIN(MemberInit, "MemberInit(PQ_name()ArgExpression(E_intLit())ArgExpression(E_intLit()))",
        pqName(), chainOf<ArgExpression>({arg(), arg()})),
  PLAIN(Declaration,
        "Declaration(TS_simple()Declarator(D_name(PQ_name())IN_expr(E_intLit()))"
        "Declarator(D_name(PQ_name())))",
        DF_TYPEDEF, simpleSpec(),
        chainOf<Declarator>({declarator(), new Declarator(dname(), nullptr)})),
  PLAIN(ASTTypeId, "ASTTypeId(TS_simple()Declarator(D_name()))", simpleSpec(),
        new Declarator(new D_name(kLoc, nullptr), nullptr)),
  LEAF(PQName, PQ_qualifier, "PQ_qualifier(TA_templateUsed()PQ_name())", kLoc, "A",
       chainOf<TemplateArgument>({targ(), targ()}), pqName()),
  LEAF(PQName, PQ_name, "PQ_name()", kLoc, "n"),
  LEAF(PQName, PQ_operator, "PQ_operator(ON_operator())", kLoc, new ON_operator(OP_PLUS),
       "operator+"),
  LEAF(PQName, PQ_template, "PQ_template(TA_type(ASTTypeId(TS_simple())))", kLoc, "f",
       chainOf<TemplateArgument>({new TA_type(typeId(), nullptr), new TA_nontype(lit(), nullptr)})),
  LEAF(PQName, PQ_variable, "PQ_variable()", kLoc, fakeVariable(0)),
  LEAF(TypeSpecifier, TS_name, "TS_name(PQ_name())", kLoc, pqName(), true),
  LEAF(TypeSpecifier, TS_simple, "TS_simple()", kLoc, ST_CHAR),
  LEAF(TypeSpecifier, TS_elaborated, "TS_elaborated(PQ_name())", kLoc, TI_STRUCT, pqName()),
  LEAF(TypeSpecifier, TS_classSpec,
       "TS_classSpec(PQ_name()BaseClassSpec(PQ_name())MemberList(MR_access()))", kLoc,
       TI_CLASS, pqName(), new BaseClassSpec(true, AK_PUBLIC, pqName()),
       new MemberList(heapList<Member>({new MR_access(kLoc, AK_PRIVATE)}))),
  LEAF(TypeSpecifier, TS_enumSpec, "TS_enumSpec(Enumerator()Enumerator(E_intLit()))", kLoc,
       "E",
       chainOf<Enumerator>({new Enumerator(kLoc, "A", nullptr), new Enumerator(kLoc, "B", lit())})),
  LEAF(TypeSpecifier, TS_type, "TS_type()", kLoc, fakeType(0)),
  LEAF(TypeSpecifier, TS_typeof, "TS_typeof(TS_typeof_type(ASTTypeId(TS_simple())))", kLoc,
       new TS_typeof_type(typeId())),
  PLAIN(BaseClassSpec, "BaseClassSpec(PQ_name())", false, AK_UNSPECIFIED, pqName()),
  PLAIN(Enumerator, "Enumerator(E_intLit())", kLoc, "A", lit()),
  PLAIN(MemberList, "MemberList(MR_decl(Declaration(TS_simple()))MR_access())",
        heapList<Member>({new MR_decl(kLoc, declaration()), new MR_access(kLoc, AK_PUBLIC)})),
  LEAF(Member, MR_decl, "MR_decl(Declaration(TS_simple()))", kLoc, declaration()),
  LEAF(Member, MR_func, "MR_func(Function(TS_simple()S_compound()))", kLoc, function()),
  LEAF(Member, MR_access, "MR_access()", kLoc, AK_PROTECTED),
  LEAF(Member, MR_usingDecl, "MR_usingDecl(ND_usingDecl(PQ_name()))", kLoc,
       new ND_usingDecl(pqName())),
  LEAF(Member, MR_template, "MR_template(TD_decl(Declaration(TS_simple())))", kLoc,
       new TD_decl(nullptr, declaration())),
  PLAIN(Declarator, "Declarator(D_name(PQ_name())IN_expr(E_intLit()))", dname(),
        new IN_expr(kLoc, lit())),
  LEAF(IDeclarator, D_name, "D_name(PQ_name())", kLoc, pqName()),
  LEAF(IDeclarator, D_pointer, "D_pointer(D_name(PQ_name()))", kLoc, CV_CONST, dname()),
  LEAF(IDeclarator, D_reference, "D_reference(D_name(PQ_name()))", kLoc, dname()),
  LEAF(IDeclarator, D_func,
       "D_func(D_name(PQ_name())ASTTypeId(TS_simple())ASTTypeId(TS_simple())"
       "ExceptionSpec(ASTTypeId(TS_simple()))PQ_name()PQ_name())",
       kLoc, dname(), chainOf<ASTTypeId>({typeId(), typeId()}), CV_CONST,
       new ExceptionSpec(typeId()), chainOf<PQ_name>({pqName("a"), pqName("b")})),
  LEAF(IDeclarator, D_array, "D_array(D_name(PQ_name())E_intLit())", kLoc, dname(), lit()),
  LEAF(IDeclarator, D_bitfield, "D_bitfield(PQ_name()E_intLit())", kLoc, pqName(), lit("3")),
  LEAF(IDeclarator, D_ptrToMember, "D_ptrToMember(PQ_name()D_name(PQ_name()))", kLoc,
       pqName("C"), CV_NONE, dname()),
  LEAF(IDeclarator, D_grouping, "D_grouping(D_name(PQ_name()))", kLoc, dname()),
  PLAIN(ExceptionSpec, "ExceptionSpec(ASTTypeId(TS_simple())ASTTypeId(TS_simple()))",
        chainOf<ASTTypeId>({typeId(), typeId()})),
  LEAF(OperatorName, ON_newDel, "ON_newDel()", true, true),
  LEAF(OperatorName, ON_operator, "ON_operator()", OP_STAR),
  LEAF(OperatorName, ON_conversion, "ON_conversion(ASTTypeId(TS_simple()))", typeId()),
  LEAF(Statement, S_skip, "S_skip()", kLoc),
  LEAF(Statement, S_label, "S_label(S_skip())", kLoc, "L", skip()),
  LEAF(Statement, S_case, "S_case(E_intLit()S_skip())", kLoc, lit(), skip()),
  LEAF(Statement, S_default, "S_default(S_skip())", kLoc, skip()),
  LEAF(Statement, S_expr, "S_expr(FullExpression(E_intLit()))", kLoc, fullExpr()),
  LEAF(Statement, S_compound, "S_compound(S_skip()S_break())", kLoc,
       heapList<Statement>({skip(), new S_break(kLoc)})),
  LEAF(Statement, S_if, "S_if(CN_expr(FullExpression(E_intLit()))S_break()S_skip())", kLoc,
       cnExpr(), new S_break(kLoc), skip()),
  LEAF(Statement, S_switch, "S_switch(CN_expr(FullExpression(E_intLit()))S_compound())", kLoc,
       cnExpr(), emptyBlock()),
  LEAF(Statement, S_while, "S_while(CN_expr(FullExpression(E_intLit()))S_skip())", kLoc,
       cnExpr(), skip()),
  LEAF(Statement, S_doWhile, "S_doWhile(S_skip()FullExpression(E_intLit()))", kLoc, skip(),
       fullExpr()),
  LEAF(Statement, S_for,
       "S_for(S_decl(Declaration(TS_simple()))CN_expr(FullExpression(E_intLit()))"
       "FullExpression(E_intLit())S_skip())",
       kLoc, new S_decl(kLoc, declaration()), cnExpr(), fullExpr(), skip()),
  LEAF(Statement, S_break, "S_break()", kLoc),
  LEAF(Statement, S_continue, "S_continue()", kLoc),
  LEAF(Statement, S_return, "S_return(FullExpression(E_intLit()))", kLoc, fullExpr()),
  LEAF(Statement, S_goto, "S_goto()", kLoc, "L"),
  LEAF(Statement, S_decl, "S_decl(Declaration(TS_simple()))", kLoc, declaration()),
  LEAF(Statement, S_try, "S_try(S_compound()Handler(ASTTypeId(TS_simple())S_compound()))", kLoc,
       emptyBlock(), new Handler(typeId(), emptyBlock())),
  LEAF(Statement, S_asm, "S_asm(E_stringLit())", kLoc, strlit()),
  LEAF(Statement, S_namespaceDecl, "S_namespaceDecl(ND_usingDir(PQ_name()))", kLoc, nsdecl()),
  LEAF(Statement, S_function, "S_function(Function(TS_simple()S_compound()))", kLoc,
       function()),
  LEAF(Statement, S_rangeCase, "S_rangeCase(E_intLit()E_intLit()S_skip())", kLoc, lit("1"),
       lit("3"), skip()),
  LEAF(Statement, S_computedGoto, "S_computedGoto(E_intLit())", kLoc, lit()),
  LEAF(Condition, CN_expr, "CN_expr(FullExpression(E_intLit()))", fullExpr()),
  LEAF(Condition, CN_decl, "CN_decl(ASTTypeId(TS_simple()))", typeId()),
  PLAIN(Handler, "Handler(ASTTypeId(TS_simple())S_compound())", typeId(), emptyBlock()),
  LEAF(Expression, E_boolLit, "E_boolLit()", true),
  LEAF(Expression, E_intLit, "E_intLit()", "42"),
  LEAF(Expression, E_floatLit, "E_floatLit()", "1.5"),
  LEAF(Expression, E_stringLit, "E_stringLit(E_stringLit())", "\"ab\"",
       new E_stringLit("\"cd\"", nullptr)),
  LEAF(Expression, E_charLit, "E_charLit()", "'c'"),
  LEAF(Expression, E_this, "E_this()"),
  LEAF(Expression, E_variable, "E_variable(PQ_name())", pqName()),
  LEAF(Expression, E_funCall, "E_funCall(E_intLit()ArgExpression(E_intLit())ArgExpression(E_intLit()))",
       lit(), chainOf<ArgExpression>({arg(), arg()})),
  LEAF(Expression, E_constructor, "E_constructor(TS_simple()ArgExpression(E_intLit()))",
       simpleSpec(), arg()),
  LEAF(Expression, E_fieldAcc, "E_fieldAcc(E_intLit()PQ_name())", lit(), pqName()),
  LEAF(Expression, E_sizeof, "E_sizeof(E_intLit())", lit()),
  LEAF(Expression, E_unary, "E_unary(E_intLit())", UNY_MINUS, lit()),
  LEAF(Expression, E_effect, "E_effect(E_intLit())", EFF_PREINC, lit()),
  LEAF(Expression, E_binary, "E_binary(E_intLit()E_intLit())", lit("1"), BIN_PLUS, lit("2")),
  LEAF(Expression, E_addrOf, "E_addrOf(E_intLit())", lit()),
  LEAF(Expression, E_deref, "E_deref(E_intLit())", lit()),
  LEAF(Expression, E_cast, "E_cast(ASTTypeId(TS_simple())E_intLit())", typeId(), lit()),
  LEAF(Expression, E_cond, "E_cond(E_intLit()E_intLit()E_intLit())", lit(), lit(), lit()),
  LEAF(Expression, E_sizeofType, "E_sizeofType(ASTTypeId(TS_simple()))", typeId()),
  LEAF(Expression, E_assign, "E_assign(E_intLit()E_intLit())", lit(), BIN_PLUS, lit()),
  LEAF(Expression, E_new,
       "E_new(ArgExpression(E_intLit())ASTTypeId(TS_simple())"
       "ArgExpressionListOpt(ArgExpression(E_intLit())ArgExpression(E_intLit())))",
       true, arg(), typeId(), new ArgExpressionListOpt(chainOf<ArgExpression>({arg(), arg()}))),
  LEAF(Expression, E_delete, "E_delete(E_intLit())", false, true, lit()),
  LEAF(Expression, E_throw, "E_throw(E_intLit())", lit()),
  LEAF(Expression, E_keywordCast, "E_keywordCast(ASTTypeId(TS_simple())E_intLit())", CK_STATIC,
       typeId(), lit()),
  LEAF(Expression, E_typeidExpr, "E_typeidExpr(E_intLit())", lit()),
  LEAF(Expression, E_typeidType, "E_typeidType(ASTTypeId(TS_simple()))", typeId()),
  LEAF(Expression, E_grouping, "E_grouping(E_intLit())", lit()),
  LEAF(Expression, E_arrow, "E_arrow(E_intLit()PQ_name())", lit(), pqName()),
  LEAF(Expression, E_statement, "E_statement(S_compound(S_skip()))",
       new S_compound(kLoc, heapList<Statement>({skip()}))),
  LEAF(Expression, E_compoundLit, "E_compoundLit(ASTTypeId(TS_simple())IN_compound(IN_expr(E_intLit())))",
       typeId(), new IN_compound(kLoc, heapList<Initializer>({new IN_expr(kLoc, lit())}))),
  LEAF(Expression, E___builtin_constant_p, "E___builtin_constant_p(E_intLit())", kLoc, lit()),
  LEAF(Expression, E___builtin_va_arg, "E___builtin_va_arg(E_intLit()ASTTypeId(TS_simple()))",
       kLoc, lit(), typeId()),
  LEAF(Expression, E_alignofType, "E_alignofType(ASTTypeId(TS_simple()))", typeId()),
  LEAF(Expression, E_gnuCond, "E_gnuCond(E_intLit()E_intLit())", lit(), lit()),
  LEAF(Expression, E_addrOfLabel, "E_addrOfLabel()", "L"),
  PLAIN(FullExpression, "FullExpression(E_intLit())", lit()),
  PLAIN(ArgExpression, "ArgExpression(E_intLit())", lit()),
  PLAIN(ArgExpressionListOpt, "ArgExpressionListOpt(ArgExpression(E_intLit()))", arg()),
  LEAF(Initializer, IN_expr, "IN_expr(E_intLit())", kLoc, lit()),
  LEAF(Initializer, IN_compound, "IN_compound(IN_expr(E_intLit())IN_compound())", kLoc,
       heapList<Initializer>({new IN_expr(kLoc, lit()), new IN_compound(kLoc, nullptr)})),
  LEAF(Initializer, IN_ctor, "IN_ctor(ArgExpression(E_intLit()))", kLoc, arg()),
  LEAF(Initializer, IN_designated,
       "IN_designated(FieldDesignator()SubscriptDesignator(E_intLit())IN_expr(E_intLit()))", kLoc,
       chainOf<Designator>({new FieldDesignator(kLoc, "x"), new SubscriptDesignator(kLoc, lit(), nullptr)}),
       new IN_expr(kLoc, lit())),
  LEAF(TemplateDeclaration, TD_func, "TD_func(TP_type()Function(TS_simple()S_compound()))",
       chainOf<TemplateParameter>({tparam(), new TP_nontype(kLoc, typeId(), nullptr)}), function()),
  LEAF(TemplateDeclaration, TD_decl, "TD_decl(TP_type()Declaration(TS_simple()))", tparam(),
       declaration()),
  LEAF(TemplateDeclaration, TD_tmember, "TD_tmember(TP_type()TD_decl(TP_type()Declaration(TS_simple())))",
       tparam(), new TD_decl(tparam(), declaration())),
  LEAF(TemplateParameter, TP_type, "TP_type(ASTTypeId(TS_simple()))", kLoc, "T", typeId(), nullptr),
  LEAF(TemplateParameter, TP_nontype, "TP_nontype(ASTTypeId(TS_simple()))", kLoc, typeId(), nullptr),
  LEAF(TemplateArgument, TA_type, "TA_type(ASTTypeId(TS_simple()))", typeId(), nullptr),
  LEAF(TemplateArgument, TA_nontype, "TA_nontype(E_intLit())", lit(), nullptr),
  LEAF(TemplateArgument, TA_templateUsed, "TA_templateUsed()", nullptr),
  LEAF(NamespaceDecl, ND_alias, "ND_alias(PQ_name())", "a", pqName()),
  LEAF(NamespaceDecl, ND_usingDecl, "ND_usingDecl(PQ_name())", pqName()),
  LEAF(NamespaceDecl, ND_usingDir, "ND_usingDir(PQ_name())", pqName()),
  LEAF(ASTTypeof, TS_typeof_expr, "TS_typeof_expr(FullExpression(E_intLit()))", fullExpr()),
  LEAF(ASTTypeof, TS_typeof_type, "TS_typeof_type(ASTTypeId(TS_simple()))", typeId()),
  LEAF(Designator, FieldDesignator, "FieldDesignator()", kLoc, "x"),
  LEAF(Designator, SubscriptDesignator, "SubscriptDesignator(E_intLit()E_intLit())", kLoc,
       lit("0"), lit("3")),
};

// Each row builds, checks and frees its own tree, so the order of the rows does not matter.
// SCOPED_TRACE adds the class name to a failure, which would otherwise point at the shared
// checkResults.
TEST(NodeKinds, EveryClassBuildsCastsWalksCopiesAndDeletes) {
  for (const KindCase& c : kKindCases) {
    SCOPED_TRACE(c.name);
    c.check(c);
  }
}

// The table above holds a case for every leaf of every family and for every
// plain class, and each family's kind codes follow the order of its leaves.
TEST(NodeKinds, TheCasesCoverEveryClass) {
  // Being a set, it counts a class listed twice once. The total at the end therefore counts
  // distinct class names, not rows.
  std::set<std::string> covered;
  for (const KindCase& c : kKindCases) covered.insert(c.name);
  // Puts the families, which are unrelated types, into one shape so that a single loop can go over
  // them. `names` has to hold at least `count` entries, because the loop indexes it with each kind
  // code from 0 to count - 1.
  struct Family {
    const char* const* names;
    int count;
  };
  const Family families[] = {
      {TopForm::kindNames, TopForm::NUM_KINDS},
      {PQName::kindNames, PQName::NUM_KINDS},
      {TypeSpecifier::kindNames, TypeSpecifier::NUM_KINDS},
      {Member::kindNames, Member::NUM_KINDS},
      {IDeclarator::kindNames, IDeclarator::NUM_KINDS},
      {OperatorName::kindNames, OperatorName::NUM_KINDS},
      {Statement::kindNames, Statement::NUM_KINDS},
      {Condition::kindNames, Condition::NUM_KINDS},
      {Expression::kindNames, Expression::NUM_KINDS},
      {Initializer::kindNames, Initializer::NUM_KINDS},
      {TemplateDeclaration::kindNames, TemplateDeclaration::NUM_KINDS},
      {TemplateParameter::kindNames, TemplateParameter::NUM_KINDS},
      {TemplateArgument::kindNames, TemplateArgument::NUM_KINDS},
      {NamespaceDecl::kindNames, NamespaceDecl::NUM_KINDS},
      {ASTTypeof::kindNames, ASTTypeof::NUM_KINDS},
      {Designator::kindNames, Designator::NUM_KINDS},
  };
  int leaves = 0;
  for (const Family& family : families) {
    for (int kind = 0; kind < family.count; kind++) {
      // Looks each leaf up by the name its family gives it, so a leaf added to a family without a
      // row in the table fails here, and the message says which one.
      EXPECT_EQ(covered.count(family.names[kind]), 1u) << family.names[kind];
      leaves++;
    }
  }
  // A fixed total across all 16 families. Adding or removing a leaf changes it even when the table
  // has been kept in step, and the two literals in this test then have to be updated together.
  EXPECT_EQ(leaves, 115);
  // Plain classes have no name table to loop over, so this sum is the check on them. With all 115
  // leaves found above, the remaining 14 of the 129 distinct names are the plain classes.
  EXPECT_EQ(covered.size(), 115u + 14u);
}

// Pins some kind codes to literal numbers, because the codes follow the order of the leaves and
// shift when that order changes. A new statement leaf placed just before S_for would move S_FOR
// from 10 to 11 and S_DECL from 15 to 16, while S_EXPR stayed at 4. A leaf added at the end of a
// family moves no existing code.
TEST(NodeKinds, KindCodesTheCodeReaderKeysOn) {
  const std::pair<int, int> codes[] = {
      {TopForm::TF_DECL, 0},        {TopForm::TF_FUNC, 1},
      {Statement::S_SKIP, 0},       {Statement::S_CASE, 2},
      {Statement::S_EXPR, 4},       {Statement::S_FOR, 10},
      {Statement::S_DECL, 15},      {Statement::S_COMPUTEDGOTO, 21},
      {Expression::E_VARIABLE, 6},  {Expression::E_BINARY, 13},
      {Expression::E_ASSIGN, 19},   {Expression::E_ARROW, 27},
      {Expression::E_ADDROFLABEL, 34}, {Initializer::IN_CTOR, 2},
      {TypeSpecifier::TS_ENUMSPEC, 4}, {IDeclarator::D_ARRAY, 4},
      {PQName::PQ_NAME, 1},         {Designator::SUBSCRIPTDESIGNATOR, 1},
      {ASTTypeof::TS_TYPEOF_TYPE, 1}, {TemplateArgument::TA_TEMPLATEUSED, 2},
  };
  // The enumerators come from different enums and are compared as plain ints, so one loop serves
  // all families.
  for (const auto& code : codes) EXPECT_EQ(code.first, code.second);
}

// These nodes live on the stack with null children, so their destructors run at the end of the
// test with no child to free. It also shows that the constructors accept null for these children.
TEST(NodeKinds, KindTextsOfPlainClassesAndUnusualLeaves) {
  E___builtin_constant_p builtin(kLoc, nullptr);
  EXPECT_STREQ(builtin.kindText(), "E___builtin_constant_p");
  Declarator declaratorNode(nullptr, nullptr);
  EXPECT_STREQ(declaratorNode.kindText(), "Declarator");
  SubscriptDesignator subscript(kLoc, nullptr, nullptr);
  // The cast is called through the family type, because a SubscriptDesignator is to be asked for
  // the other leaf. The expected code is the class name in capitals with no underscore between the
  // words.
  Designator& designator = subscript;
  EXPECT_EQ(failedCondition([&] { designator.asFieldDesignator(); }), "kind() == FIELDDESIGNATOR");
  FieldDesignator field(kLoc, "x");
  Designator& other = field;
  // The opposite direction, this time with the const variant, so that each Designator leaf is seen
  // refusing a cast to the other.
  EXPECT_EQ(failedCondition([&] { other.asSubscriptDesignatorC(); }),
            "kind() == SUBSCRIPTDESIGNATOR");
}

// Checks the name table at its start, in the middle and at both edges of its range.
TEST(DeclaratorContexts, NamesAndRangeCheck) {
  EXPECT_STREQ(declaratorContextName(DC_UNKNOWN), "DC_UNKNOWN");
  EXPECT_STREQ(declaratorContextName(DC_HANDLER), "DC_HANDLER");
  // 23 is the last valid value: the table has 24 entries, numbered 0 to 23, so 24 in the next
  // check is the first to be refused.
  EXPECT_STREQ(declaratorContextName(DeclaratorContext(23)), "DC_E_BUILTIN_VA_ARG");
  EXPECT_EQ(failedCondition([] { declaratorContextName(DeclaratorContext(24)); }),
            "(unsigned)x < TABLESIZE(map)");
  // One comparison covers both ends. Cast to unsigned, -1 becomes the largest unsigned value,
  // 4294967295 with 32 bits, which is far above the table size.
  EXPECT_EQ(failedCondition([] { declaratorContextName(DeclaratorContext(-1)); }),
            "(unsigned)x < TABLESIZE(map)");
}

}  // namespace
}  // namespace norba
