/*
 * Checks how template arguments are found, first on types, variables and template information
 * built by hand, then on whole source texts. The fixture tests call the deduction functions
 * directly, in the order a call needs them: explicit arguments are bound into a MatchTypes object,
 * the call's argument types are matched against the parameters, and the finished list is read back
 * from the bindings. Results are compared as text. Diagnostics gather in one environment per test,
 * so a test counts them before and after a step or reads the newest one. Broken preconditions are
 * expected as failed assertions, not as diagnostics.
 */
#include "frontend/sema/template_deduction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/trace.h"
#include "frontend/sema/type_list_iter.h"
#include "checked_source.h"
#include "frontend/sema/type_matching.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// A call whose every template candidate fails deduction.
const char* const kNoCandidate =
    "error: call site name lookup failed to yield any candidates; last candidate was removed "
    "because: incompatible call site args";

std::string textOf(const STemplateArgumentList& args) { return templateArgsToString(args).c_str(); }

// The argument types of a call, from a vector.
class TypeVectorIter : public TypeListIter {
 public:
  // The iterator moves forward only and is used up by one deduction, so each block builds its own.
  // There is no bounds check in data(): it may be called only while isDone() is false.
  explicit TypeVectorIter(std::vector<Type*> types) : types(std::move(types)) {}
  bool isDone() const override { return index >= types.size(); }
  void adv() override { index++; }
  Type* data() const override { return types[index]; }

 private:
  std::vector<Type*> types;
  size_t index = 0;
};

class TemplateDeductionTest : public testing::Test {
 protected:
  TemplateDeductionTest()
      : env(types), t(types, "T", 0), u(types, "U", 1), intType(types.simple(ST_INT)),
        doubleType(types.simple(ST_DOUBLE)) {}

  Type* ptr(Type* to) { return types.makePointerType(CV_NONE, to); }

  // A variable the test keeps.
  Variable* variable(const char* name, Type* type, DeclFlagSet flags = DF_NONE) {
    // Held through unique_ptr, so the pointers handed out stay good while the vector grows.
    variables.emplace_back(new Variable(LOC_UNKNOWN, intern(name), type, flags));
    return variables.back().get();
  }
  // A checked expression of the given type, kept by the test.
  template <class E>
  E* checked(E* e, Type* type) {
    // No checker runs over these nodes, so the type is set by hand. The fixture deletes the node,
    // so the same one must not be passed here twice. The helpers literal() and reference() keep
    // nothing: their result has to be nested in another node or added to expressions.
    e->type = type;
    expressions.emplace_back(e);
    return e;
  }
  E_intLit* literal(int value) {
    E_intLit* e = env.buildIntLiteral(value);
    e->type = intType;
    return e;
  }
  E_variable* reference(Variable* v, Type* type) {
    auto* e = new E_variable(new PQ_name(LOC_UNKNOWN, v->name));
    e->var = v;
    e->type = type;
    return e;
  }
  // A template (function type `type` or a class) with the parameters, in
  // order; the variable owns its information.
  Variable* templateOf(const char* name, Type* type, std::vector<Variable*> params) {
    Variable* v = variable(name, type, type->isFunctionType() ? DF_NONE : DF_TYPEDEF);
    // The constructor ties the information to v, so the pointer need not be stored here;
    // templateInfo() on the variable finds it later. The order of params is the order in which
    // arguments are paired with them.
    auto* info = new TemplateInfo(LOC_UNKNOWN, v);
    for (Variable* p : params) info->params.append(p);
    return v;
  }
  int messageCount() const { return env.count(); }
  // One new diagnostic since `before` reading `message`, or none for "".
  void expectNewMessage(int before, const char* message) {
    if (!*message) {
      EXPECT_EQ(messageCount(), before);
      return;
    }
    EXPECT_EQ(messageCount(), before + 1);
    EXPECT_EQ(env.newestMessage(), message);
  }

  // The order of these members matters. The environment, the parameters and the two types are
  // built from types, so it is declared first; destruction runs backwards, so expressions and
  // variables go before the types they point to.
  KeepingTypeFactory types;
  TestEnv env;
  TypeParam t, u;
  Type* intType;
  Type* doubleType;
  std::vector<std::unique_ptr<Variable>> variables;
  std::vector<std::unique_ptr<Expression>> expressions;
};

TEST_F(TemplateDeductionTest, ArgumentsFromCheckedExpressions) {
  Variable* five = variable("five", intType);
  five->value = literal(5);
  expressions.emplace_back(five->value);
  Variable* unset = variable("unset", intType);
  Variable* g = variable("g", intType);
  CompoundType* c = types.makeClass("C");
  Variable* member = types.addMember(c, "m", intType);
  member->scope = c;
  Variable* p = variable("p", ptr(intType));
  Type* intRef = types.makeReferenceType(intType);

  struct Case {
    const char* what;
    Expression* expression;
    // The text of the result, "STA_NONE" when unchanged, "@" for the
    // expression itself as a dependent argument.
    const char* argument;
    // The new diagnostic, "" for none; "@" stands for the expression's text.
    const char* message;
  };
  // The sum 3 + 4 is folded to one value, 7. N + 1 has a dependent type, so the result must hold
  // the very same node. A variable taken by reference gives its value, 5, or an error when it has
  // none, while &g gives the address and needs no value. The string is a char const [3], two
  // characters and the terminator, and is refused as an argument.
  const Case cases[] = {
      {"3 + 4", checked(new E_binary(literal(3), BIN_PLUS, literal(4)), intType), "/*int*/ 7", ""},
      {"N + 1", checked(new E_binary(reference(variable("N", intType), types.simple(ST_DEPENDENT)),
                                     BIN_PLUS, literal(1)),
                        types.simple(ST_DEPENDENT)),
       "@", ""},
      {"reference to an initialised variable", checked(reference(five, intRef), intRef),
       "/*int*/ 5", ""},
      {"reference to a variable without value", checked(reference(unset, intRef), intRef),
       "STA_NONE",
       "`@' must lookup to a variable with a value for it to be a variable template "
       "reference argument"},
      {"&g", checked(new E_addrOf(reference(g, intRef)), ptr(intType)), "/*ptr*/ &g", ""},
      {"&C::m",
       checked(new E_addrOf(reference(member, intRef)),
               types.makePointerToMemberType(c, CV_NONE, intType)),
       "/*member*/ &C::m", ""},
      {"p", checked(reference(p, ptr(intType)), ptr(intType)), "STA_NONE",
       "`@ must be the address of a simple variable for it to be a template pointer argument"},
      {"a string",
       checked(new E_stringLit(intern("\"ab\""), nullptr),
               types.makeArrayType(types.simple(ST_CHAR, CV_CONST), 3)),
       "STA_NONE",
       "`@' has type `char const [3]' but that's not an allowable type for a template "
       "argument"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int before = messageCount();
    STemplateArgument out;
    templateArgFromExpr(env, out, k.expression);
    if (std::string(k.argument) == "@") {
      ASSERT_EQ(out.kind, STemplateArgument::STA_DEPEXPR);
      EXPECT_EQ(out.exprValue(), k.expression);
    } else {
      EXPECT_EQ(out.toString().c_str(), std::string(k.argument));
    }
    std::string message = k.message;
    // A message holds at most one "@", so replacing the first is enough.
    const size_t at = message.find('@');
    if (at != std::string::npos) message.replace(at, 1, k.expression->exprToString().c_str());
    expectNewMessage(before, message.c_str());
  }
}

TEST_F(TemplateDeductionTest, DefaultsCompleteAnExplicitList) {
  // template <class T, class U = T*> class C
  u.var->defaultType = ptr(t.type);
  Variable* c = templateOf("C", intType, {t.var, u.var});
  TemplateInfo* info = c->templateInfo();

  STemplateArgumentList justInt, full;
  justInt.append(typeArgument(intType));
  addTraceSystem("template");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(completeWithDefaults(env, info, full, justInt));
  const std::string trace = testing::internal::GetCapturedStdout();
  traceRemoveSys("template");
  EXPECT_EQ(textOf(full), "<int, int *>");
  EXPECT_EQ(trace, "%%% template: supplied default argument `int *' for param `U'\n");

  STemplateArgumentList none, three, tooMany;
  for (int i = 0; i < 3; i++) three.append(typeArgument(intType));
  // Three arguments are too many for two parameters. With none at all, completion stops at T, the
  // first parameter without a default, so U is not mentioned.
  EXPECT_FALSE(completeWithDefaults(env, info, tooMany, three));
  EXPECT_EQ(env.newestMessage(), "too many arguments supplied to template `" +
                                     std::string(info->templateName().c_str()) + "'");
  EXPECT_NE(env.newestMessage().find("<T, U>"), std::string::npos);
  STemplateArgumentList empty;
  EXPECT_FALSE(completeWithDefaults(env, info, empty, none));
  EXPECT_EQ(env.newestMessage(), "no argument supplied for template parameter `T'");
}

TEST_F(TemplateDeductionTest, ParametersBecomeNamesInArgumentScopes) {
  Variable* n = variable("N", intType, DF_TEMPL_PARAM);
  Variable* f = templateOf("f", types.function(intType), {t.var, n});
  Scope* outer = env.innermostScope();

  STemplateArgumentList args;
  args.append(typeArgument(doubleType));
  args.append(intArgument(3));
  // Opens a scope holding a variable for each parameter, which the caller has to close. T becomes
  // a typedef of double, and N a constant int whose value is the literal 3.
  bindTemplateArguments(env, f, args);
  Scope* main = env.innermostScope();
  ASSERT_NE(main, outer);
  // The scope refuses new names, so declarations made while it is open cannot land among the
  // parameters.
  EXPECT_FALSE(main->canAcceptNames);
  Variable* boundT = env.findVariable(intern("T"));
  Variable* boundN = env.findVariable(intern("N"));
  ASSERT_TRUE(boundT && boundN);
  EXPECT_STREQ(boundT->type->toString().c_str(), "double");
  EXPECT_TRUE(boundT->hasFlag(DF_BOUND_TPARAM) && boundT->hasFlag(DF_TYPEDEF));
  EXPECT_STREQ(boundN->type->toString().c_str(), "int const");
  ASSERT_TRUE(boundN->value && boundN->value->isE_intLit());
  expressions.emplace_back(boundN->value);  // the environment's node, now the test's
  EXPECT_EQ(boundN->value->asE_intLitC()->i, 3u);
  env.closeScope(main);
  EXPECT_EQ(env.innermostScope(), outer);

  // Arguments of the wrong kind bind nothing; arguments left over are
  // reported.
  STemplateArgumentList swapped;
  swapped.append(intArgument(3));
  swapped.append(typeArgument(doubleType));
  swapped.append(typeArgument(doubleType));
  const int before = messageCount();
  bindTemplateArguments(env, f, swapped);
  env.closeScope(env.innermostScope());
  // The template has two parameters: 3 for T and double for N are each of the wrong kind, and the
  // third argument is left over, which makes three messages. A scope is opened even so and has to
  // be closed.
  EXPECT_EQ(messageCount() - before, 3);
  EXPECT_EQ(env.newestMessage(), "too many template arguments to `f'");

  // A reference parameter cannot be made const; its binding keeps the
  // parameter's type.
  Variable* r = variable("R", types.makeReferenceType(intType), DF_TEMPL_PARAM);
  Variable* byRef = templateOf("g", types.function(intType), {r});
  STemplateArgumentList five;
  five.append(intArgument(5));
  bindTemplateArguments(env, byRef, five);
  Variable* boundR = env.findVariable(intern("R"));
  ASSERT_TRUE(boundR);
  EXPECT_STREQ(boundR->type->toString().c_str(), "int &");
  expressions.emplace_back(boundR->value);
  env.closeScope(env.innermostScope());

  // Too few arguments is the caller's mistake: defaults come first.
  STemplateArgumentList one;
  one.append(typeArgument(doubleType));
  // One argument for the two parameters T and N breaks a precondition, so it ends in a failed
  // assertion and not in a diagnostic.
  EXPECT_EQ(failedCondition([&] { bindTemplateArguments(env, f, one); }), "!argIter.isDone()");
}

TEST_F(TemplateDeductionTest, ArgumentMapReportsEachMismatch) {
  Variable* c = templateOf("C", intType, {t.var, u.var});
  struct Case {
    int argumentCount;
    const char* message;
  };
  const Case cases[] = {
      {2, ""},
      {1, "no template argument supplied for parameter `U'"},
      {3, "too many template arguments supplied for C"},
  };
  for (const Case& k : cases) {
    STemplateArgumentList args;
    for (int i = 0; i < k.argumentCount; i++) args.append(intArgument(i));
    ArgumentMap map;
    const int before = messageCount();
    buildArgumentMap(env, map, c->templateInfo(), args);
    expectNewMessage(before, k.message);
    // The first argument is mapped even when the count is wrong, and the map holds the list's own
    // object, not a copy. Integers pair with the type parameters T and U without complaint, so a
    // kind mismatch has to be caught elsewhere.
    EXPECT_EQ(map.get(intern("T")), args.first());
  }
}

TEST_F(TemplateDeductionTest, DeductionFromCallArgumentTypes) {
  // template <class T> f(T*); f(int[3]) deduces int.
  Variable* fPtr = templateOf("f", types.function(intType, {ptr(t.type)}), {t.var});
  {
    // Bindings gather in the MatchTypes object, so each block takes a new one; a reused one would
    // still hold T from the earlier deduction.
    MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    // An array argument decays to a pointer, so int[3] meets the parameter T* as int*.
    TypeVectorIter args({types.makeArrayType(intType, 3)});
    STemplateArgumentList out;
    EXPECT_TRUE(inferTemplateArguments(env, match, out, nullptr, fPtr, args, 0));
    EXPECT_EQ(textOf(out), "<int>");
  }

  // template <class T> g(Base<T>*); g(Derived*) with Derived : Base<int>.
  CompoundType* base = types.makeClass("Base");
  auto* baseInfo = new TemplateInfo(LOC_UNKNOWN, base->typedefVar);
  baseInfo->params.append(t.var);
  CompoundType* baseOfInt = types.makeClass("Base");
  (new TemplateInfo(LOC_UNKNOWN, baseOfInt->typedefVar))->arguments.append(typeArgument(intType));
  // Links the instance to its template, so that Base<int>, found among the bases of Derived, can
  // be matched with the pattern Base<T>. Derived itself is no instance of Base and offers nothing
  // for T.
  baseInfo->addInstantiation(baseOfInt->typedefVar);
  CompoundType* derived = types.makeClass("Derived");
  types.derive(derived, baseOfInt);
  PseudoInstantiation baseOfT(base);
  baseOfT.args.append(typeArgument(t.type));
  Variable* g = templateOf("g", types.function(intType, {ptr(types.typeOf(&baseOfT))}), {t.var});
  {
    MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    TypeVectorIter args({ptr(types.typeOf(derived))});
    STemplateArgumentList out;
    EXPECT_TRUE(inferTemplateArguments(env, match, out, nullptr, g, args, 0));
    EXPECT_EQ(textOf(out), "<int>");
  }

  // template <class T, class U> h(T, int); h<int>(double, 1).
  Variable* h = templateOf("h", types.function(intType, {t.type, intType}), {t.var, u.var});
  STemplateArgumentList explicitInt;
  explicitInt.append(typeArgument(intType));
  {
    MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    TypeVectorIter args({doubleType, intType});
    // T, bound explicitly, is not deduced again: the double converts.
    ASSERT_TRUE(bindExplicitArguments(env, h, explicitInt, match, DEDUCE_REPORT_ERRORS));
    EXPECT_TRUE(deduceFromCallArguments(env, h, args, match, DEDUCE_REPORT_ERRORS));
    STemplateArgumentList out;
    // False because U is unbound, yet the list still receives T. With flags 0 nothing is reported;
    // the next block passes DEDUCE_REPORT_ERRORS and reads the message about U. There T comes from
    // the call, so the list is <double> instead of <int>.
    EXPECT_FALSE(argumentsFromBindings(env, match, out, 0, h));
    EXPECT_EQ(textOf(out), "<int>");
  }
  {
    // U appears in no parameter, so nothing binds it.
    MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    TypeVectorIter args({doubleType, intType});
    ASSERT_TRUE(deduceFromCallArguments(env, h, args, match, DEDUCE_REPORT_ERRORS));
    STemplateArgumentList out;
    EXPECT_FALSE(argumentsFromBindings(env, match, out, DEDUCE_REPORT_ERRORS, h));
    EXPECT_EQ(env.newestMessage(), "arguments do not bind template parameter `U'");
    EXPECT_EQ(textOf(out), "<double>");
  }
}

TEST_F(TemplateDeductionTest, ExplicitArgumentsAgainstBindings) {
  Variable* n = variable("N", intType, DF_TEMPL_PARAM);
  Variable* f = templateOf("f", types.function(intType, {t.type}), {t.var, n});
  struct Case {
    const char* what;
    Type* deducedT;  // bound before the explicit arguments, or null
    STemplateArgument* first;
    STemplateArgument* second;  // or null
    int flags;
    bool succeeds;
    const char* message;
  };
  // The flag decides whether a clash between a deduced and a given argument is reported, as the
  // two "disagreeing" cases show. An argument of the wrong kind is reported even with flags 0. In
  // the last case the first int binds T and the second is refused for N.
  const Case cases[] = {
      {"agreeing", intType, typeArgument(intType), intArgument(2), DEDUCE_REPORT_ERRORS, true,
       ""},
      {"disagreeing", intType, typeArgument(doubleType), nullptr, DEDUCE_REPORT_ERRORS, false,
       "for parameter `T', inferred argument `int' does not match supplied argument `double'"},
      {"disagreeing quietly", intType, typeArgument(doubleType), nullptr, 0, false, ""},
      {"value for a type", nullptr, intArgument(3), nullptr, 0, false,
       "`T' is a type parameter, but `/*int*/ 3' is a non-type argument"},
      {"type for a value", nullptr, typeArgument(intType), typeArgument(intType), 0, false,
       "`N' is a non-type parameter, but `int' is a type argument"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    if (k.deducedT) {
      // Binds T as deduction would: the concrete type comes first, the type holding the parameter
      // second.
      ASSERT_TRUE(match.match_Type(k.deducedT, t.type, 0));
    }
    STemplateArgumentList args;
    args.append(k.first);
    if (k.second) args.append(k.second);
    const int before = messageCount();
    EXPECT_EQ(bindExplicitArguments(env, f, args, match, k.flags), k.succeeds);
    expectNewMessage(before, k.message);
  }
}

TEST_F(TemplateDeductionTest, PartialSpecialisationArgumentsComeFromItsPattern) {
  // template <class T> class C; template <class U> class C<U*>; C<int*>.
  Variable* primary = templateOf("C", intType, {t.var});
  Variable* specialization = templateOf("C", intType, {u.var});
  // The specialisation has a parameter, U, and an argument pattern, <U*>. Matching C<int*> against
  // the pattern gives U = int, so the expected result below is "int" and not "int *".
  specialization->templateInfo()->arguments.append(typeArgument(ptr(u.type)));
  primary->templateInfo()->addSpecialization(specialization);
  ASSERT_TRUE(specialization->templateInfo()->isPartialSpec());

  STemplateArgumentList full;
  full.append(typeArgument(ptr(intType)));
  MatchTypes match(types, MatchTypes::MM_BIND, BaseType::EF_EXACT);
  PtrTailList out;
  argumentsForPartialSpecialization(env, specialization, match, out, full);
  ASSERT_EQ(out.count(), 1);
  EXPECT_STREQ(static_cast<STemplateArgument*>(out.first())->toString().c_str(), "int");

  STemplateArgumentList other;
  other.append(typeArgument(intType));
  MatchTypes fresh(types, MatchTypes::MM_BIND, BaseType::EF_EXACT);
  PtrTailList unused;
  // The argument int does not fit U*. Callers must already have chosen a specialisation that
  // matches, so this is a failed assertion. A fresh MatchTypes is used because the first one
  // already binds U.
  EXPECT_EQ(failedCondition([&] {
              argumentsForPartialSpecialization(env, specialization, fresh, unused, other);
            }),
            "matches");
}

// A parameter naming a class template instance without its defaulted
// arguments deduces from an instance that took the defaults.
TEST(TemplateDeductionOfSources, ParametersLeavingDefaultedArgumentsOut) {
  // V<int> is the instance V<int, Al<int> >, while the parameter V<T> writes only one argument: T
  // comes from the written one and the default accounts for the rest. P<T*> fails against P<int>
  // because int is no pointer, whatever the default would be.
  expectUnits({
      {"a defaulted type argument",
       "template <class T> struct Al {};\ntemplate <class T, class A = Al<T> > struct V { T t; };\n"
       "template <class T> T get(const V<T>& v) { return v.t; }\n"
       "int f(V<int> v) { return get(v); }\n",
       {}},
      {"a defaulted non-type argument",
       "template <class T, int N = 4> struct A { T t[N]; };\n"
       "template <class T> T first(const A<T>& a) { return a.t[0]; }\n"
       "char f(A<char> a) { return first(a); }\n",
       {}},
      {"the written argument still decides",
       "template <class T, class U = T> struct P {};\n"
       "template <class T> int g(P<T*>);\nint f(P<int> p) { return g(p); }\n",
       {kNoCandidate}},
  });
  // The instance must have taken the defaults; a default naming an earlier
  // parameter stands for that parameter's argument.
  const char* const defaults =
      "template <class T> struct Al {};\nstruct O {};\n"
      "template <class T, class A = Al<T> > struct V {};\n"
      "template <class T> int get(const V<T>&);\n"
      "template <class T, int N = 4> struct A {};\n"
      "template <class T> int first(const A<T>&);\n"
      "template <int M, int N = M> struct B {};\n"
      "template <int K> int second(B<K>);\n";
  // The default is worked out from the deduced arguments and compared with the instance. V<int,
  // Al<char> > gives T = int and the default Al<int>, which is not Al<char>. A<char, 5> has 5
  // where the default is 4. B<3, 2> gives K = 3, so the default for N is 3 and not 2. B<3, 3> fits
  // although its second argument was written out.
  expectUnits({
      {"instances written with their defaults",
       (std::string(defaults) + "int f(V<int, Al<int> > v, A<char, 4> a, B<3, 3> b) {\n"
                                "  return get(v) + first(a) + second(b);\n}\n")
           .c_str(),
       {}},
      {"another type argument",
       (std::string(defaults) + "int f(V<int, O> v) { return get(v); }\n").c_str(),
       {kNoCandidate}},
      {"the default of another argument",
       (std::string(defaults) + "int f(V<int, Al<char> > v) { return get(v); }\n").c_str(),
       {kNoCandidate}},
      {"another non-type argument",
       (std::string(defaults) + "int f(A<char, 5> a) { return first(a); }\n").c_str(),
       {kNoCandidate}},
      {"a non-type default naming an earlier parameter",
       (std::string(defaults) + "int f(B<3, 2> b) { return second(b); }\n").c_str(),
       {kNoCandidate}},
  });
}

// An array's bound deduces a non-type parameter that names the size of an
// array parameter, and instances take the deduced size.
TEST(TemplateDeductionOfSources, ArrayBounds) {
  const char* const heads =
      "template <class T, int N> int size(T (&)[N]) { return N; }\n"
      "template <int N> int last(const int (&a)[N]) { return a[N - 1]; }\n"
      "template <class T, int N> struct Fixed { T v[N]; };\n"
      "template <class T, int N> int bytes(T (&)[N], Fixed<T, N>*);\n"
      "template <class T, int N> int both(T (&)[N], T (&)[N]);\n"
      "int a[3]; int a5[5]; char b[5]; Fixed<char, 5> *f5; Fixed<char, 4> *f4;\n";
  // In bytes(b, f5) both parameters give T = char and N = 5; with f4 the second gives 4 against
  // the array's 5. In both(a, a5) the bounds are 3 and 5. A parameter bound twice must get equal
  // values, so these two calls have no candidate left.
  expectUnits({
      {"bounds that agree",
       (std::string(heads) + "int f() { return size(a) + size(b) + last(a) + bytes(b, f5) + "
                             "both(a5, a5) + Fixed<int, 2>().v[1]; }\n")
           .c_str(),
       {}},
      {"two arrays of different bounds",
       (std::string(heads) + "int f() { return both(a, a5); }\n").c_str(),
       {kNoCandidate}},
      {"a bound that disagrees with a class argument",
       (std::string(heads) + "int f() { return bytes(b, f4); }\n").c_str(),
       {kNoCandidate}},
  });
  const char* const ext =
      "template <class T> struct Ext { enum { value = 0 }; };\n"
      "template <class T, int N> struct Ext<T[N]> { enum { value = N }; };\n";
  // The size of a carries the result: Ext<int[3]>::value is 3 through the specialisation, so "==
  // 3" gives size 1, where the primary template's 0 would give -1. The second case asks for 4 and
  // must fail, and the refused size then leaves the type of a incomplete, hence the second
  // message.
  expectUnits({
      {"a partial specialisation for arrays takes the bound",
       (std::string(ext) + "int a[Ext<int[3]>::value == 3 ? 1 : -1];\n").c_str(),
       {}},
      {"a partial specialisation for arrays, another bound",
       (std::string(ext) + "int a[Ext<int[3]>::value == 4 ? 1 : -1];\n").c_str(),
       {"error: array size must be nonnegative (it is -1)",
        "error: attempt to create an object of incomplete type `int []'"}},
  });
}

}  // namespace
}  // namespace norba
