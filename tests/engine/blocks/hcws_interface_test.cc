/*
 * Passes C prototypes as text to createHCWSInterface and compares what was parsed with an expected
 * line of text. On success the interface is registered under its function name and later calls
 * with that name get the same object; on failure it stays empty, carries a message and is not
 * registered. The registry and the verbose flag are shared by the whole process, so the fixture
 * puts both back around each test. Type names are looked up in a scope whose parent plays the part
 * of the generated code's global declarations.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/blocks/bz_hcws_interface.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/interface_registry.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"

namespace {

using namespace DVIR;

// A type as text: built-in names, arrays as array(size, element) from the
// outermost level in.
std::string typeText(TObject* type) {
  // Each call writes one array level and goes on with the element type, so an array of 3 arrays of
  // 2 int16 reads array(3, array(2, int16)). A null type skips this branch and is left to
  // printObject.
  if (type != nullptr && type->isArray()) {
    auto* array = static_cast<ArrayType*>(type);
    std::ostringstream size;
    // The cast is unchecked: it needs a dimension that is a constant expression, as the whole
    // numbers in these prototypes are.
    size << static_cast<ExprConstImpl*>(array->getDimension())->getValue();
    return "array(" + size.str() + ", " + typeText(array->getElementType()) + ")";
  }
  std::ostringstream out;
  printObject(out, type);
  return out.str();
}

// "name(argument type role[ &], ...)[ -> result type]", the role being the
// table the argument is declared in.
std::string describe(const BZInterface& interface) {
  std::string text = interface.getName() + "(";
  for (std::size_t i = 0; i < interface.getArgumentCount(); ++i) {
    const std::string name = interface.getArgumentName(i);
    // The first table that claims the argument gives the role, and "none" remains when no table
    // does.
    const char* role = interface.isInputArgument(i)       ? "in"
                       : interface.isOutputArgument(i)    ? "out"
                       : interface.isParameterArgument(i) ? "par"
                       : interface.isDWorkArgument(i)     ? "dwork"
                                                          : "none";
    // An argument without a name is written without the blank after it, which is how the lone void
    // of f9 becomes "void none".
    text += (i ? ", " : "") + (name.empty() ? "" : name + " ") + typeText(interface.getArgumentType(i)) + " " + role +
            (interface.isByReference(i) ? " &" : "");
  }
  text += ")";
  // A void function declares nothing in its result table, so no arrow is written for it.
  for (const SymbolTable::Declaration& result : interface.result().getDeclarations()) {
    text += " -> " + result.first.text() + " " + typeText(dynamic_cast<TObject*>(result.second));
  }
  return text;
}

// Gives each test an empty registry and a scope with real_T one level up, so that finding real_T
// proves the search goes on to the parent.
class HCWSInterfaces : public testing::Test {
 protected:
  HCWSInterfaces() {
    resetInterfaceRegistry();
    SymbolTable* globals = makeSymbolTable();
    globals->declare("real_T", builtInTypeFor(BuiltIn::Double));
    // scope_ is already made here although it is declared further down: member initializers run
    // before the constructor's body.
    scope_->setParent(globals);
  }
  ~HCWSInterfaces() override {
    // Done in the destructor so that the flag is cleared even when an ASSERT leaves the test
    // early.
    verboseFlag = 0;
    resetInterfaceRegistry();
  }

  BZHCWSInterface* create(const std::string& prototype) { return createHCWSInterface(0, scope_, prototype); }

  SymbolTable* scope_ = makeSymbolTable();
};

// The letters are u for input, y for output, p for parameter and w for dwork; x1 shows that
// another letter gives no role. A result goes to a table of its own and is not counted as an
// argument.
TEST_F(HCWSInterfaces, PrototypesGiveArgumentsTheRolesOfTheirFirstLetters) {
  const struct {
    const char* prototype;
    const char* described;
  } cases[] = {
      {"double y1 = f1(double u1)", "f1(u1 double in) -> y1 double"},
      {"void f2(double u1, double y1[2])", "f2(u1 double in, y1 array(2, double) out)"},
      // A '*' separates tokens only: no pointer level and no by-reference flag.
      {"void f3(double *u1, double* y1)", "f3(u1 double in, y1 double out)"},
      // The last dimension written is the outermost array.
      {"void f4(int16 u1[2][3], uint8 y1 [4])", "f4(u1 array(3, array(2, int16)) in, y1 array(4, uint8) out)"},
      {"single y1 = f5(single u1, double p1, double p2[0x3])",
       "f5(u1 single in, p1 double par, p2 array(3, double) par) -> y1 single"},
      {"void f6(double u1, double work1, double w2, double y1)",
       "f6(u1 double in, work1 double dwork, w2 double dwork, y1 double out)"},
      // A type the generated code declares; "=" without blanks after the result.
      {"real_T y1= f7(real_T u1 [ 2 ])", "f7(u1 array(2, double) in) -> y1 double"},
      {"void f8()", "f8()"},
      {"void f9(void)", "f9(void none)"},
      {"void f10(double x1, boolean y1)", "f10(x1 double none, y1 boolean out)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prototype);
    BZHCWSInterface* interface = create(c.prototype);
    ASSERT_NE(interface, nullptr);
    EXPECT_TRUE(interface->isDefined()) << interface->getParseError();
    EXPECT_TRUE(interface->isHCWSInterface());
    EXPECT_EQ(interface->getParseError(), "");
    EXPECT_EQ(describe(*interface), c.described);
    // Each row uses a function name of its own, because a repeated name would return the interface
    // of the earlier row unparsed.
    EXPECT_EQ(getRegisteredInterface(interface->getName()), interface);
  }
}

TEST_F(HCWSInterfaces, MalformedPrototypesLeaveTheInterfaceEmptyWithTheReason) {
  // Equal numbers of parentheses are not enough, since in "f)double u1(" the closing one comes
  // first. The function name needs a blank before it: "y1= f7(" parses in the test above, "y1 =f("
  // does not. 4294967296 is one more than the largest dimension accepted.
  const struct {
    const char* prototype;
    const char* problem;
  } cases[] = {
      {"double y1 = f(double u1", "unbalanced parentheses"},
      {"double y1 = f(double u1))", "unbalanced parentheses"},
      {"double y1 = f)double u1(", "unbalanced parentheses"},
      {"double y1 = f(double (u1))", "more than one pair of parentheses"},
      {"double y1 = f(double u1) z", "text after the argument list"},
      {"", "no argument list"},
      {"f(double u1)", "no function name after a result part and a blank"},
      {"double y1 =f(double u1)", "no function name after a result part and a blank"},
      {"const double y1 = f(double u1)", "result 'const double y1': unknown type 'const'"},
      {"double = f(double u1)", "result 'double': no name after the type"},
      {"void f(unsigned char u1)", "argument 'unsigned char u1': unknown type 'unsigned'"},
      {"void f(double u1[N])", "argument 'double u1[N]': the dimension 'N' is not a whole number"},
      {"void f(double u1[0])", "the dimension '0' is not a whole number from 1 to 4294967295"},
      {"void f(double u1[-2])", "the dimension '-2' is not"},
      {"void f(double u1[4294967296])", "the dimension '4294967296' is not"},
      {"void f(double u1[2)", "unbalanced brackets"},
      {"void f(double u1[[2]])", "unbalanced brackets"},
      {"void f(double)", "argument 'double': no name after the type"},
      {"void f(double 1u)", "no name after the type"},
      {"void f(double u1 u2)", "unexpected 'u2' after the name"},
      {"void f(double u1]2[)", "unexpected ']2[' after the name"},
      {"void f(void *u1)", "a void declaration has no name"},
      {"void f(void, double u1)", "a void argument must stand alone"},
      {"void f(double u1, double u1)", "the argument name 'u1' repeats"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prototype);
    BZHCWSInterface* interface = create(c.prototype);
    // A failed parse still returns an object, so callers have to ask isDefined and not test for
    // null.
    ASSERT_NE(interface, nullptr);
    EXPECT_FALSE(interface->isDefined());
    EXPECT_NE(interface->getParseError().find(c.problem), std::string::npos) << interface->getParseError();
    // Nothing read before the error may remain: "void f(double u1, double u1)" fails at its second
    // argument and must still end with no name and no arguments.
    EXPECT_EQ(interface->getName(), "");
    EXPECT_EQ(interface->getArgumentCount(), 0u);
    EXPECT_TRUE(interface->result().getDeclarations().empty());
    // The rows can share the name "f" because a failure is never registered.
    EXPECT_FALSE(isInterfaceRegistered("f"));
  }
}

TEST_F(HCWSInterfaces, InterfacesAreSharedByFunctionName) {
  BZHCWSInterface* first = create("double y1 = f(double u1)");
  // The second prototype has two inputs and no result, yet the object of the first comes back: the
  // name alone decides.
  EXPECT_EQ(create("void f(double u1, double u2, double y1)"), first) << "the rest of the prototype plays no part";

  BZHCWSInterface* failed = create("void g(double u1[N])");
  BZHCWSInterface* again = create("void g(double u1[N])");
  EXPECT_NE(again, failed) << "a prototype that did not parse is built anew";
  EXPECT_FALSE(isInterfaceRegistered("g"));

  // The registry keeps a pointer to this local object. The fixture's destructor clears the
  // registry, so no later test can find the pointer after the object is gone.
  BZModelInterface generated(0, scope_, "", "m");
  registerInterface("m_output", &generated);
  // The name is found but its interface is of the other kind, so null is returned and not an
  // object of the wrong class.
  EXPECT_EQ(create("void m_output(double u1)"), nullptr) << "the name belongs to a model function";
}

TEST_F(HCWSInterfaces, VerboseParsingNamesEachPartAndPrintsTheSpec) {
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  BZHCWSInterface* interface = create("double y1 = f(double u1, double p1[2])");
  const std::string lines = testing::internal::GetCapturedStdout();
  // rfind from position 0 answers 0 only if the output starts with this text. How the array type
  // is printed after "array of " is left open, and the check below takes up again at the last 15
  // characters.
  EXPECT_EQ(lines.rfind("sfun name : f\n"
                        "sfun name : f\n"
                        "sfun ret : double y1 \n"
                        "sfun arg : double u1, double p1[2]\n"
                        "type:double var: u1\n"
                        "type:array of ",
                        0),
            0u)
      << lines;
  EXPECT_EQ(lines.substr(lines.size() - 15), "double var: p1\n") << lines;
  testing::internal::CaptureStdout();
  // There is no result part, so no name can be found, and the expected text also fixes how many
  // times that is reported.
  create("f(double u1)");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "unable to resovle s-fun name\nunable to resovle s-fun name\nunable to resovle s-fun name\n"
            "unable to resovle s-fun name\n");

  std::ostringstream printed;
  interface->print(printed);
  // The spec line repeats the prototype as it was passed in, and the contents of the parameter
  // table are left open.
  EXPECT_EQ(printed.str().rfind("=== HCW S-function ===\nspec : double y1 = f(double u1, double p1[2])\n"
                                "INTEFACE: f\nparameter: ",
                                0),
            0u)
      << printed.str();
}

}  // namespace
