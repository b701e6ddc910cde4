// The syntax tree's debug dump: exact texts of small trees of each node
// family, the annotation lines, the variable reference texts and the
// ambiguity blocks.
#include "frontend/ast/tree_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "tests/support/assertion_capture.h"
#include "print_test_support.h"
#include "syntax_tree_test_support.h"

namespace norba {
namespace {

using testing_support::destroyTree;
using testing_support::interned;
using testing_support::PrintWorld;

constexpr SourceLocation kNoLoc = LOC_UNKNOWN;  // prints as "<noloc>:1:1"

// The indent is the number of blanks before the root line and name is the label in front of " = ".
// With indent 2 and name "s", a skip statement begins "  s = S_skip:" and its fields stand at four
// blanks.
template <class Node>
std::string dumped(const Node* node, int indent = 0, const char* name = "tree") {
  std::ostringstream out;
  node->dumpTree(out, indent, name);
  return out.str();
}

// The address part of a variable reference text.
std::string addressOf(const Variable* v) {
  // Eight hex digits and the terminator need nine characters, so 16 leaves room.
  char text[16];
  // The mask keeps the low 32 bits, which makes the value fit the unsigned that %08X expects and
  // limits the text to eight digits. An address of 0x7ffd12345678 gives 12345678, and a small one
  // is padded with zeros.
  std::snprintf(text, sizeof text, "%08X",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(v) & 0xFFFFFFFFu));
  return std::string(" (0x") + text + ")";
}

TEST(TreeDump, EdgeCasesOfTheLineForms) {
  // The text is a std::string because each dump is made while the table is being filled; the loop
  // at the end only compares. The nodes are locals, so they outlive the dumps and need no delete.
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  TranslationUnit emptyUnit(new OwnerTailList<TopForm>);
  S_skip skip(kNoLoc);
  TS_simple specifier(kNoLoc, ST_INT);
  // A null text and an empty text must stay distinguishable: the first prints "(null)", the second
  // leaves nothing after "text = ".
  E_stringLit nullText(nullptr, nullptr);
  E_stringLit emptyText(interned(""), nullptr);
  // With no context assigned, the declarator reports DC_UNKNOWN, and each absent child gets its
  // own "is null" line.
  Declarator bare(nullptr, nullptr);
  const Case cases[] = {
      {"empty unit", dumped(&emptyUnit), "tree = TranslationUnit:\n  topForms:\n"},
      {"statement without successors", dumped(&skip, 2, "s"),
       "  s = S_skip:\n    succ={ }\n    loc = <noloc>:1:1\n"},
      {"type specifier without cv", dumped(&specifier),
       "tree = TS_simple:\n  cv = \n  loc = <noloc>:1:1\n  id = int\n"},
      {"absent text and absent child", dumped(&nullText),
       "tree = E_stringLit:\n  text = (null)\n  continuation is null\n"},
      {"empty text", dumped(&emptyText),
       "tree = E_stringLit:\n  text = \n  continuation is null\n"},
      {"declarator without variable", dumped(&bare),
       "tree = Declarator:\n  context = DC_UNKNOWN\n  decl is null\n  init is null\n"
       "  ctorStatement is null\n  dtorStatement is null\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(TreeDump, ValuesPrintedThroughTextFunctions) {
  PrintWorld w;
  // The variable is expected as a C++ declaration, with the star beside the name: "char *v" for a
  // pointer to char. Unlike an expression's var line, this one carries neither location nor
  // address.
  PQ_variable name(kNoLoc, w.var("v", w.pointerTo(w.simple(ST_CHAR))));
  TS_type specifier(kNoLoc, w.simple(ST_DOUBLE));
  MR_access access(kNoLoc, AK_PRIVATE);
  E_unary minus(UNY_MINUS, nullptr);
  EXPECT_EQ(dumped(&name), "tree = PQ_variable:\n  loc = <noloc>:1:1\n  var = char *v\n");
  EXPECT_EQ(dumped(&specifier), "tree = TS_type:\n  cv = \n  loc = <noloc>:1:1\n  type = double\n");
  EXPECT_EQ(dumped(&access), "tree = MR_access:\n  loc = <noloc>:1:1\n  k = private\n");
  EXPECT_EQ(dumped(&minus), "tree = E_unary:\n  op = -\n  expr is null\n");
}

TEST(TreeDump, DeclarationsWithFlagsEnumerationsAndNestedChildren) {
  // Two flags are combined in cv here and in dflags below, to show that the names are joined by
  // one blank, as in "const volatile" and "static extern".
  Declarator* declarator =
      new Declarator(new D_pointer(kNoLoc, CV_CONST | CV_VOLATILE,
                                   new D_name(kNoLoc, new PQ_name(kNoLoc, interned("p")))),
                     new IN_expr(kNoLoc, new E_intLit(interned("0"))));
  // The constructor takes no context, so it is assigned here; otherwise the dump would show
  // DC_UNKNOWN.
  declarator->context = DC_TF_DECL;
  TypeSpecifier* specifier = new TS_elaborated(kNoLoc, TI_STRUCT, new PQ_name(kNoLoc, interned("S")));
  specifier->cv = CV_CONST;
  TF_decl* form = new TF_decl(kNoLoc, new Declaration(DF_STATIC | DF_EXTERN, specifier, declarator));
  EXPECT_EQ(dumped(form),
            "tree = TF_decl:\n"
            "  loc = <noloc>:1:1\n"
            "  decl = Declaration:\n"
            "    dflags = static extern\n"
            "    spec = TS_elaborated:\n"
            "      cv = const\n"
            "      loc = <noloc>:1:1\n"
            "      keyword = struct\n"
            "      name = PQ_name:\n"
            "        loc = <noloc>:1:1\n"
            "        name = S\n"
            "    decllist:\n"
            "      decllist[0] = Declarator:\n"
            "        context = DC_TF_DECL\n"
            "        decl = D_pointer:\n"
            "          loc = <noloc>:1:1\n"
            "          cv = const volatile\n"
            "          base = D_name:\n"
            "            loc = <noloc>:1:1\n"
            "            name = PQ_name:\n"
            "              loc = <noloc>:1:1\n"
            "              name = p\n"
            "        init = IN_expr:\n"
            "          loc = <noloc>:1:1\n"
            "          e = E_intLit:\n"
            "            i: 0\n"
            "            text = 0\n"
            "        ctorStatement is null\n"
            "        dtorStatement is null\n");
  // The declarator is an element of decllist, which its declaration does not delete, so a plain
  // delete of form would leak it. destroyTree frees such elements during a walk first.
  destroyTree(form);
}

TEST(TreeDump, StatementsAndExpressionsWithTheirAnnotations) {
  PrintWorld w;
  Variable* x = w.var("x", w.simple(ST_INT));
  E_variable* ref = w.ref(x);
  E_binary* sum = new E_binary(ref, BIN_PLUS, new E_intLit(interned("2")));
  // The literal's number is not computed from its text: a node built from "3" alone dumps "i: 0".
  // It is therefore set by hand, so that "i: 2" and "text = 2" can be told apart from the default.
  sum->asE_binary()->e2->asE_intLit()->i = 2;
  // Statement is named explicitly because a braced list gives the compiler nothing to deduce the
  // element type from, and the S_expr pointer has to convert to the base type.
  S_compound* block = new S_compound(kNoLoc, testing_support::heapList<Statement>(
                                                 {new S_expr(kNoLoc, new FullExpression(sum))}));
  // The else branch gets LOC_INIT so that its loc line differs from the others. The succ line
  // shows only line and column, so both branches appear there as 1:1 although their loc lines read
  // "<noloc>:1:1" and "<init>:1:1".
  S_if* branch = new S_if(kNoLoc, new CN_expr(new FullExpression(new E_boolLit(true))), block,
                          new S_skip(LOC_INIT));
  // An if's successors are its branches.
  EXPECT_EQ(dumped(branch),
            "tree = S_if:\n"
            "  succ={ 1:1 1:1 }\n"
            "  loc = <noloc>:1:1\n"
            "  cond = CN_expr:\n"
            "    expr = FullExpression:\n"
            "      expr = E_boolLit:\n"
            "        b = true\n"
            "  thenBranch = S_compound:\n"
            "    succ={ }\n"
            "    loc = <noloc>:1:1\n"
            "    stmts:\n"
            "      stmts[0] = S_expr:\n"
            "        succ={ }\n"
            "        loc = <noloc>:1:1\n"
            "        expr = FullExpression:\n"
            "          expr = E_binary:\n"
            "            e1 = E_variable:\n"
            "              type: int\n"
            "              var: int x, at <noloc>:1:1" +
                addressOf(x) +
                "\n"
                "              name = PQ_name:\n"
                "                loc = <noloc>:1:1\n"
                "                name = x\n"
                "            op = +\n"
                "            e2 = E_intLit:\n"
                "              i: 2\n"
                "              text = 2\n"
                "  elseBranch = S_skip:\n"
                "    succ={ }\n"
                "    loc = <init>:1:1\n");
  destroyTree(branch);
}

// The literal's address changes from run to run in other dumps; here no variable is involved, and
// searching for pieces keeps the test to the names and indentation of the elements.
TEST(TreeDump, ListElementsAreNamedByIndexTwoBlanksDeeper) {
  // Three elements are linked through next, giving indexes 0 to 2.
  ArgExpression* args = testing_support::chainOf<ArgExpression>(
      {testing_support::arg(), testing_support::arg(), testing_support::arg()});
  E_funCall* call = new E_funCall(new E_this(), args);
  const std::string text = dumped(call);
  // The pattern fixes the depth: "args:" at two blanks, the element at four and its child at six.
  EXPECT_NE(text.find("  args:\n    args[0] = ArgExpression:\n      expr = E_intLit:\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n    args[1] = ArgExpression:\n"), std::string::npos);
  EXPECT_NE(text.find("\n    args[2] = ArgExpression:\n"), std::string::npos);
  // The list has to end after the third element, whose next is null.
  EXPECT_EQ(text.find("args[3]"), std::string::npos);
  destroyTree(call);
}

TEST(TreeDump, NewExpressionPrintsItsArraySizeAndVariableLines) {
  // Only colonColon is set. The null placement list still prints its "placementArgs:" heading,
  // while a null single child prints "is null" and a null variable prints "NULL".
  E_new* alloc = new E_new(true, nullptr, nullptr, nullptr);
  EXPECT_EQ(dumped(alloc),
            "tree = E_new:\n"
            "  n->arraySize is null\n"
            "  ctorVar: NULL\n"
            "  heapVar: NULL\n"
            "  colonColon = true\n"
            "  placementArgs:\n"
            "  atype is null\n"
            "  ctorArgs is null\n"
            "  ctorStatement is null\n");
  // A plain delete is enough, since placementArgs is null and there are no list elements to free.
  delete alloc;
}

TEST(TreeDump, FunctionWithoutReturnVariableAndEnumeratorWithVariable) {
  PrintWorld w;
  // The null inits and handlers print as bare headings, and the unset receiver and return variable
  // as NULL, placed before the ordinary fields.
  Function* f = new Function(DF_INLINE, new TS_simple(kNoLoc, ST_VOID), nullptr, nullptr,
                             nullptr, nullptr);
  f->implicitlyDefined = true;
  EXPECT_EQ(dumped(f),
            "tree = Function:\n"
            "  receiver: NULL\n"
            "  retVar: NULL\n"
            "  dflags = inline\n"
            "  retspec = TS_simple:\n"
            "    cv = \n"
            "    loc = <noloc>:1:1\n"
            "    id = void\n"
            "  nameAndParams is null\n"
            "  inits:\n"
            "  body is null\n"
            "  handlers:\n"
            "  dtorStatement is null\n"
            "  implicitlyDefined = true\n");
  delete f;

  Enumerator e(kNoLoc, interned("RED"), nullptr);
  // The flags show up as bracketed words before the type and name. No location or address follows
  // here, in contrast to the var line of an E_variable.
  e.var = w.var("RED", w.simple(ST_INT), DF_ENUMERATOR | DF_GLOBAL);
  // A negative number checks that the value is printed as signed.
  e.enumValue = -3;
  EXPECT_EQ(dumped(&e),
            "tree = Enumerator:\n"
            "  var: <enumerator> <global> int RED\n"
            "  enumValue = -3\n"
            "  loc = <noloc>:1:1\n"
            "  name = RED\n"
            "  expr is null\n");
}

TEST(TreeDump, TemplateArgumentChainNestsEachNextDeeper) {
  // Each argument takes its successor as a constructor parameter, and the dump prints next as a
  // child rather than as an indexed list. The lines therefore move two blanks to the right per
  // link: TA_type's fields at two, TA_nontype's at four, TA_templateUsed's at six.
  TemplateArgument* chain =
      new TA_type(nullptr, new TA_nontype(new E_intLit(interned("3")), new TA_templateUsed(nullptr)));
  EXPECT_EQ(dumped(chain),
            "tree = TA_type:\n"
            "  type is null\n"
            "  next = TA_nontype:\n"
            "    expr = E_intLit:\n"
            "      i: 0\n"
            "      text = 3\n"
            "    next = TA_templateUsed:\n"
            "      next is null\n");
  deleteChain(chain);
}

TEST(TreeDump, VariableReferenceTexts) {
  PrintWorld w;
  Variable* target = w.var("t", w.simple(ST_INT));
  // The target's location differs from the alias's own, so the expected text proves that "alias
  // of" shows where the target is, not where the alias is.
  target->loc = LOC_INIT;
  Variable* alias = w.var("a", w.simple(ST_INT));
  alias->setUsingAlias(target);
  Variable* plain = w.var("v", w.simple(ST_CHAR));
  // A namespace has no type, and its text is just the keyword and the name, without location or
  // address.
  Variable* space = w.var("ns", nullptr, DF_NAMESPACE);
  EXPECT_STREQ(describeVariable(nullptr).c_str(), "NULL");
  EXPECT_STREQ(describeVariable(space).c_str(), "namespace ns");
  // The right side is a std::string, so EXPECT_EQ compares contents. The two checks above have
  // plain C strings on both sides and need EXPECT_STREQ, as EXPECT_EQ would compare pointers.
  EXPECT_EQ(describeVariable(plain).c_str(), "char v, at <noloc>:1:1" + addressOf(plain));
  EXPECT_EQ(describeVariable(alias).c_str(),
            "int a, at <noloc>:1:1, alias of <init>:1:1" + addressOf(alias));
}

TEST(TreeDump, AmbiguousStatementPrintsBothReadingsInPlaceOfTheNode) {
  S_expr* first = new S_expr(kNoLoc, new FullExpression(new E_this()));
  S_skip* second = new S_skip(LOC_INIT);
  first->addAmbiguity(second);
  // Only first is in the list; second is reached through first's ambiguity link.
  S_compound block(kNoLoc, testing_support::heapList<Statement>({first}));
  // The block stands at four blanks, where "stmts[0] = " would otherwise be. Both readings are
  // printed two blanks deeper under the label "tree", so the index does not appear.
  EXPECT_EQ(dumped(&block),
            "tree = S_compound:\n"
            "  succ={ }\n"
            "  loc = <noloc>:1:1\n"
            "  stmts:\n"
            "    --------- ambiguous Statement: 2 alternatives ---------\n"
            "      tree = S_expr:\n"
            "        succ={ }\n"
            "        loc = <noloc>:1:1\n"
            "        expr = FullExpression:\n"
            "          expr = E_this:\n"
            "    ---- or ----\n"
            "      tree = S_skip:\n"
            "        succ={ }\n"
            "        loc = <init>:1:1\n"
            "    --------- end of ambiguous Statement ---------\n");
  EXPECT_EQ(first->ambiguity, second) << "links are restored";
  // The block's list owns first but not its alternative, so second is deleted by hand.
  delete second;
}

TEST(TreeDump, AmbiguityBlockOfASingleStatementCountsOne) {
  S_break stop(kNoLoc);
  std::ostringstream out;
  // printAmbiguities is called directly because dumping a node without alternatives prints no such
  // block. The count is then 1, there is no "or" line, and an indent of 1 puts the node at three
  // blanks.
  printAmbiguities(static_cast<const Statement*>(&stop), out, 1, "Statement");
  EXPECT_EQ(out.str(),
            " --------- ambiguous Statement: 1 alternatives ---------\n"
            "   tree = S_break:\n"
            "     succ={ }\n"
            "     loc = <noloc>:1:1\n"
            " --------- end of ambiguous Statement ---------\n");
}

TEST(TreeDump, QualifierChainEndsAtItsFirstNonQualifier) {
  PQ_qualifier* head = new PQ_qualifier(kNoLoc, interned("A"), nullptr, nullptr);
  PQ_name* last = new PQ_name(kNoLoc, interned("B"));
  // The alternative is a plain name rather than another qualifier; it must still be counted and
  // printed as the last reading.
  head->ambiguity = last;
  const std::string text = dumped(static_cast<PQName*>(head));
  EXPECT_EQ(text,
            "--------- ambiguous PQName: 2 alternatives ---------\n"
            "  tree = PQ_qualifier:\n"
            "    loc = <noloc>:1:1\n"
            "    denotedScopeVar: NULL\n"
            "    qualifier = A\n"
            "    templArgs is null\n"
            "    rest is null\n"
            "---- or ----\n"
            "  tree = PQ_name:\n"
            "    loc = <noloc>:1:1\n"
            "    name = B\n"
            "--------- end of ambiguous PQName ---------\n");
  // Deleting the head does not delete what its ambiguity link points to, so each reading is
  // deleted separately.
  delete head;
  delete last;
}

TEST(TreeDump, TypeofOperandUsesTheTypeSpecifierLabel) {
  TS_typeof_expr* head = new TS_typeof_expr(new FullExpression(new E_this()));
  TS_typeof_type* alt = new TS_typeof_type(nullptr);
  head->ambiguity = alt;
  const std::string text = dumped(static_cast<ASTTypeof*>(head));
  // Comparing the position with 0 requires the block's opening line to come first in the output.
  // The label is TypeSpecifier although the node is dumped as an ASTTypeof.
  EXPECT_EQ(text.find("--------- ambiguous TypeSpecifier: 2 alternatives"), 0u) << text;
  delete head;
  delete alt;
}

TEST(TreeDump, AlternativesWithDifferentNextLinksFailAfterTheBlock) {
  Declarator* head = new Declarator(nullptr, nullptr);
  Declarator* alt = new Declarator(nullptr, nullptr);
  Declarator other(nullptr, nullptr);
  head->ambiguity = alt;
  // The head's next stays null while the alternative's points to other, so the two readings
  // disagree about what follows them. Only the address of other matters, which is why a local will
  // do.
  alt->next = &other;
  // The stream is declared outside the lambda so that the text written before the failed condition
  // can still be examined. Finding the closing line in it shows that the whole block was printed
  // before the links were compared.
  std::ostringstream out;
  EXPECT_EQ(failedCondition([&] { head->dumpTree(out, 0, "d"); }), "this->next == d->next");
  EXPECT_NE(out.str().find("end of ambiguous Declarator"), std::string::npos);

  ASTTypeId* typeHead = new ASTTypeId(nullptr, nullptr);
  ASTTypeId* typeAlt = new ASTTypeId(nullptr, nullptr);
  typeHead->ambiguity = typeAlt;
  // Any non-null pointer would serve here, since typeHead's own next is null.
  typeAlt->next = typeHead;
  // The text is lost with the stream inside dumped, so this case checks only which condition
  // failed.
  EXPECT_EQ(failedCondition([&] { dumped(typeHead); }), "main->next == a->next");
  // The four nodes are deleted one by one because neither next nor ambiguity is an owning link; if
  // next were, deleting alt would try to free the local other.
  delete head;
  delete alt;
  delete typeHead;
  delete typeAlt;
}

}  // namespace
}  // namespace norba
