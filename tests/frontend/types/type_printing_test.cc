/*
 * Fixes the exact texts of types in C declarator syntax and in the bracketed ML form, and the
 * graph text of a class's subobjects. Spacing is part of each expected string, so a small change
 * in a printer shows up here. Process-wide switches choose between the forms and can suspend C
 * printing; tests that flip one set it back before they end, since later tests run in the same
 * process.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/sema/template_info.h"
#include "frontend/types/type_printing.h"
#include "type_test_support.h"

namespace norba {
namespace {

struct TextCase {
  const char* what;
  Type* type;
  const char* name;  // for toCStringWithName; unused when null and `plain` is set
  bool plain;        // use toCString instead
  const char* expected;
};

// A C declarator is written around the name, partly to its left and partly to its right. A pointer
// to int[3] named p needs parentheses, int (*p)[3], because int *p[3] would be an array of
// pointers.
TEST(TypeCText, DeclaratorSyntaxAroundTheName) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  CompoundType* c = tf.makeClass("C");
  FunctionType* takesA = tf.makeFunctionType(i);
  takesA->addParam(tf.param("a", i));
  FunctionType* varargsMethod = tf.method(c, tf.simple(ST_VOID));
  varargsMethod->setFlag(FF_VARARGS);
  // The receiver is printed inside a comment and is no real parameter, so no comma follows it
  // before int p0. Its const appears twice: in that comment and after the closing parenthesis.
  FunctionType* constMethod = tf.method(c, tf.simple(ST_VOID), {i}, CV_CONST);
  FunctionType* throwing = tf.function(tf.simple(ST_VOID));
  throwing->exnSpec = new FunctionType::ExnSpec;
  throwing->exnSpec->types.append(i);
  throwing->exnSpec->types.append(tf.typeOf(c));

  // Three kinds of missing name are told apart: plain rows pass none, an empty name prints
  // nothing, and a null name prints a marker comment. For a function an empty name still leaves a
  // pair of parentheses where the name would be.
  const TextCase cases[] = {
      {"const int", tf.simple(ST_INT, CV_CONST), nullptr, true, "int const"},
      {"pointer to int", tf.makePointerType(CV_NONE, i), "p", false, "int *p"},
      {"const pointer to int", tf.makePointerType(CV_CONST, i), "p", false, "int * const p"},
      {"pointer to function", tf.makePointerType(CV_NONE, takesA), "fp", false, "int (*fp)(int a)"},
      {"pointer to array", tf.makePointerType(CV_NONE, tf.makeArrayType(i, 3)), "p", false,
       "int (*p)[3]"},
      {"array", tf.makeArrayType(i, 3), "a", false, "int a[3]"},
      {"unsized array", tf.makeArrayType(i, ArrayType::NO_SIZE), "a", false, "int a[]"},
      {"function type alone", takesA, nullptr, true, "int ()(int a)"},
      {"pointer to member", tf.makePointerToMemberType(c, CV_NONE, i), "m", false, "int  C::*m"},
      {"reference to function", tf.makeReferenceType(takesA), "r", false, "int (&r)(int a)"},
      {"method with varargs", varargsMethod, "f", false, "void f(/*m: class C & */ , ...)"},
      {"const method", constMethod, "g", false, "void g(/*m: class C const & */ int p0) const"},
      {"exception specification", throwing, "h", false, "void h() throw(int, class C)"},
      {"empty name", tf.makePointerType(CV_NONE, i), "", false, "int *"},
      {"null name", i, nullptr, false, "int /*anon*/"},
      {"function with empty name", takesA, "", false, "int ()(int a)"},
      {"function with a name", takesA, "f", false, "int f(int a)"},
      {"enumeration", tf.typeOf(tf.makeEnum("E")), nullptr, true, "enum E"},
      {"anonymous enumeration", tf.typeOf(tf.makeEnum(nullptr)), nullptr, true,
       "enum /*anonymous*/"},
      {"anonymous class", tf.typeOf(tf.makeClass(nullptr)), nullptr, true,
       "class /*anonymous*/"},
      {"union", tf.typeOf(tf.makeClass("U", CompoundType::K_UNION), CV_VOLATILE), nullptr, true,
       "union U volatile"},
  };
  for (const TextCase& c : cases) {
    const FeString text = c.plain ? c.type->toCString() : c.type->toCStringWithName(c.name);
    EXPECT_EQ(std::string(text.c_str()), c.expected) << c.what;
  }
  // Only the qualifier after the parameter list is replaced; the receiver in the comment still
  // shows its own const.
  EXPECT_EQ(constMethod->toCStringWithThisCV(CV_VOLATILE),
            "void ()(/*m: class C const & */ int p0) volatile");
}

TEST(TypeCText, ClassTemplatesShowTheirParametersOrOnlyTheirName) {
  KeepingTypeFactory tf;
  CompoundType* templ = tf.makeClass("Box");
  TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN);
  // The parameter is what the C text shows in front of the class. The second class below has no
  // parameters but an instName of its own, and prints just that.
  ti->params.append(tf.param("T", tf.simple(ST_INT)));
  templ->setTemplateInfo(ti);
  EXPECT_EQ(templ->toCString(), ti->paramsToString() + " class Box");
  EXPECT_EQ(templ->toMLString(), "template <>class-'Box'");

  CompoundType* inst = tf.makeClass("Box");
  inst->instName = intern("Box<char>");
  inst->setTemplateInfo(new TemplateInfo(LOC_UNKNOWN));
  EXPECT_EQ(inst->toCString(), "Box<char>");
}

// The ML form puts the outer type first and the inner one in parentheses. A plain int starts with
// a space, which explains the one inside ptr( int). A pointer gets a leading space only along with
// a qualifier, as in const ptr.
TEST(TypeMLText, BracketedPrefixForms) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  CompoundType* c = tf.makeClass("C", CompoundType::K_STRUCT);
  FunctionType* fn = tf.makeFunctionType(i);
  fn->addParam(tf.param("a", tf.simple(ST_CHAR)));
  // The FF_CTOR flag, not the return type, is expected to turn the prefix fun into ctor-fun.
  FunctionType* ctor = tf.function(tf.simple(ST_CDTOR), {}, FF_CTOR);
  struct Case {
    Type* type;
    const char* expected;
  };
  const Case cases[] = {
      {i, " int"},
      {tf.simple(ST_INT, CV_CONST), " const int"},
      {tf.makePointerType(CV_NONE, i), "ptr( int)"},
      {tf.makePointerType(CV_CONST, i), " const ptr( int)"},
      {tf.makeReferenceType(i), "ref( int)"},
      {fn, "fun(retType:  int, 'a'-> char)"},
      {ctor, "ctor-fun(retType:  /*cdtor*/)"},
      {tf.makeArrayType(i, 3), "array(size:3,  int)"},
      {tf.makeArrayType(i, ArrayType::NO_SIZE), "array(size:unspecified,  int)"},
      {tf.makePointerToMemberType(c, CV_NONE, i), "ptm(C,  int)"},
      {tf.typeOf(c), " struct-'C'"},
      {tf.typeOf(tf.makeClass(nullptr, CompoundType::K_UNION)), " union-*anonymous*"},
      {tf.typeOf(tf.makeEnum("E")), " enum-'E'"},
      {tf.typeOf(tf.makeEnum(nullptr)), " enum-*anonymous*"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(c.type->toMLString().c_str()), c.expected);

  EXPECT_EQ(typeVariableMLText("T"), "typevar-'T'");
  STemplateArgumentList args;
  STemplateArgument* arg = new STemplateArgument;
  arg->assignInt(3);
  args.append(arg);
  // The argument text comes from the same helper on both sides, so this checks the prefix and how
  // the two are joined, not how the 3 is printed.
  EXPECT_EQ(pseudoInstantiationMLText("Box", args),
            FeString("psuedoinstantiation-'Box'") + templateArgsToString(args));
}

TEST(TypeTexts, ToStringFollowsTheSwitches) {
  KeepingTypeFactory tf;
  Type* p = tf.makePointerType(CV_NONE, tf.simple(ST_INT));
  EXPECT_EQ(typeToString(p), "int *");
  // The same type object prints differently from here on, so the text is made anew at each call
  // and must not be cached.
  TypePrintSwitches::printTypesAsML = true;
  EXPECT_EQ(typeToString(p), "ptr( int)");
  TypePrintSwitches::printTypesAsML = false;
}

TEST(TypeTexts, CFormFailsWhilePrintingIsSuspendedMLFormDoesNot) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  Type* p = tf.makePointerType(CV_NONE, tf.simple(ST_INT));
  FunctionType* m = tf.method(c, tf.simple(ST_VOID));
  const char* suspended = "suspended during TypePrinterC::print";

  // While this is off, each C-form entry point must fail with the same message, including
  // toString, which takes the C form as long as the ML switch is off. failedCondition returns
  // after the failure, so the line that turns printing on again is reached.
  TypePrintSwitches::typePrintingEnabled = false;
  EXPECT_EQ(failedCondition([&] { p->toCString(); }), suspended);
  EXPECT_EQ(failedCondition([&] { p->toCStringWithName("x"); }), suspended);
  EXPECT_EQ(failedCondition([&] { p->toString(); }), suspended);
  EXPECT_EQ(failedCondition([&] { c->toString(); }), suspended);
  EXPECT_EQ(failedCondition([&] { c->toCString(); }), suspended);
  EXPECT_EQ(failedCondition([&] { m->toCStringWithThisCV(CV_CONST); }), suspended);
  // The ML form and the qualifier suffix do not go through the C printer, so they stay usable
  // while it is suspended.
  EXPECT_EQ(p->toMLString(), "ptr( int)");
  EXPECT_EQ(cvFlagsSuffix(CV_CONST), " const");
  TypePrintSwitches::typePrintingEnabled = true;

  EXPECT_EQ(cvFlagsSuffix(CV_NONE), "");
  EXPECT_EQ(cvFlagsSuffix(CV_CONST | CV_VOLATILE), " const volatile");
}

// The graph text with every address replaced by "@".
std::string graphWithoutAddresses(const CompoundType* ct) {
  std::string text = ct->renderSubobjectGraph().c_str();
  // Each match is replaced up to and including its closing parenthesis: in "A (0x7f10)" it starts
  // at 2 and ends at 9, so 9 - 2 + 1 = 8 characters go. The next search may begin at the same
  // place because the replacement no longer matches.
  for (std::size_t at = text.find("(0x"); at != std::string::npos; at = text.find("(0x", at)) {
    text.replace(at, text.find(')', at) - at + 1, "(@)");
  }
  return text;
}

// A class without bases still has its own subobject, shown with public access and without edges.
TEST(SubobjectGraph, OneNodeWithoutBases) {
  KeepingTypeFactory tf;
  EXPECT_EQ(graphWithoutAddresses(tf.makeClass("A")),
            "// subobject hierarchy for A\n"
            "digraph \"Subobjects\" {\n"
            "  \"A (@)\" [\n"
            "    label = \"A\\npublic\"\n"
            "  ]\n"
            "}\n\n");
}

TEST(SubobjectGraph, SharedVirtualBaseIsOneNodeWithTwoDashedEdges) {
  KeepingTypeFactory tf;
  CompoundType* a = tf.makeClass("A");
  CompoundType* b = tf.makeClass("B");
  CompoundType* c = tf.makeClass("C");
  CompoundType* d = tf.makeClass("D");
  tf.derive(b, a, true);
  // This protected path does not lower A's access: the shared node is labelled public below,
  // because the path through B is public.
  tf.derive(c, a, true, AK_PROTECTED);
  tf.derive(d, b);
  tf.derive(d, c, false, AK_PRIVATE);
  const std::string text = d->renderSubobjectGraph().c_str();

  // Node names carry the subobject's address.
  PtrList subobjects;
  d->collectSubobjects(subobjects);
  ASSERT_EQ(subobjects.count(), 4);
  // Addresses change from run to run, so the expected names are taken from the very subobjects the
  // graph was drawn from, with the quotes of the graph syntax added.
  auto node = [&](int index) {
    return std::string("\"") +
           static_cast<BaseClassSubobj*>(subobjects.nth(index))->canonName().c_str() + "\"";
  };
  // Collection order: D, B, A (shared), C.
  const std::string d0 = node(0), b1 = node(1), a2 = node(2), c3 = node(3);
  // Each node is followed by the edges from its direct bases, base first and derived second, and
  // only then by the nodes of those bases. A is reached twice but described once, under B; C adds
  // just its dashed edge to it.
  const std::string expected = "// subobject hierarchy for D\n"
                               "digraph \"Subobjects\" {\n"
                               "  " + d0 + " [\n    label = \"D\\npublic\"\n  ]\n"
                               "  " + b1 + " -> " + d0 + " [\n  ]\n"
                               "  " + c3 + " -> " + d0 + " [\n  ]\n"
                               "  " + b1 + " [\n    label = \"B\\npublic\"\n  ]\n"
                               "  " + a2 + " -> " + b1 + " [\n    style = dashed\n  ]\n"
                               "  " + a2 + " [\n    label = \"A\\npublic\"\n  ]\n"
                               "  " + c3 + " [\n    label = \"C\\nprivate\"\n  ]\n"
                               "  " + a2 + " -> " + c3 + " [\n    style = dashed\n  ]\n"
                               "}\n\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace norba
