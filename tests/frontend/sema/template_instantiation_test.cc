// Class and function templates used in checked C++ sources: the declarations
// their uses instantiate (cached per template), deduction of a called
// template's arguments seen through the __checkType hook, names in template
// bodies that depend on the parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/template_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {
namespace {

// The class a global pointer variable points to.
CompoundType* pointedClass(CheckedSource& source, const char* name) {
  // The global must be declared as a pointer to a class. Tests name instances through pointers
  // because `Box<int>* b` asks for the instance's declaration without needing its body, which
  // keeps the `forward` flag observable.
  return global(source, name)->type->asPointerType()->atType->asCompoundTypeC();
}

// A row holds a title, a whole unit and the exact messages it must give, in order. An empty list
// means the unit has to check silently.
TEST(TemplateInstantiation, ClassTemplateUses) {
  // The row that uses `box` concatenates into a temporary string. That temporary lives until the
  // whole expectUnits call has finished, so the pointer from c_str() stays valid while the rows
  // run.
  const char* const box = "template <class T> struct Box { T v; Box* next; Box<T>* self; };\n";
  // With `U = T*`, `Pair<int>` is completed to `Pair<int, int*>`, so p and q have one type and the
  // initialisation is legal. `b` and `c` print as `*&` because a variable used as an expression is
  // an lvalue. Where a template argument list is refused, a second message follows, because the
  // name then denotes no type.
  expectUnits({
      {"uses of one instance", "template <class T> struct Box { T v; Box* next; };\n"
                               "Box<int>* b;\nBox<int>* c = b;\n",
       {}},
      {"different arguments give different classes",
       (std::string(box) + "void f(Box<int>* b, Box<long>* c) { __checkType(b, c); }\n").c_str(),
       {"error: checkType: `Box<int> *&' != `Box<long int> *&'"}},
      {"a default argument completes the list",
       "template <class T, class U = T*> struct Pair { U u; };\n"
       "Pair<int>* p;\nPair<int, int*>* q = p;\n",
       {}},
      {"no argument for a parameter without default",
       "template <class T> struct Box { T v; };\nBox<>* p;\n",
       {"error: no argument supplied for template parameter `T'",
        "error: there is no type called `Box<>'"}},
      {"the template's name alone outside its body",
       "template <class T> struct Box { T v; };\nBox* p;\n",
       {"error: `Box' is a class template, but template arguments were not supplied",
        "error: variable name `Box' used as if it were a type"}},
      {"arguments on a plain class", "struct P { int i; };\nP<int>* p;\n",
       {"error: cannot apply template args to non-template `P'",
        "error: there is no type called `P<int>'"}},
      {"template unions", "template <class T> union U { T t; };\n",
       {"error: template unions are not allowed"}},
      {"arguments on a definition without parameters", "struct S<int> { int i; };\n",
       {"error: class specifier name can have template arguments only in a templatized "
        "definition"}},
      {"a template body is checked once, strictly by default",
       "template <class T> struct Box { T v; missing w; };\nBox<int>* p;\n",
       {"error: there is no type called `missing'"}},
  });
}

// Instances are compared by address: two uses with equal full argument lists must yield the same
// CompoundType object, not merely equal names. `Box<int>` is completed by `U = T` to `<int, int>`,
// the list that b writes out, while `Box<char>` becomes `<char, char>`.
TEST(TemplateInstantiation, ClassInstancesAreCachedDeclarations) {
  CheckedSource source(
      "template <class T, class U = T> struct Box { T v; };\n"
      "Box<int>* a;\nBox<int, int>* b;\nBox<char>* c;\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  // A fatal assertion, because the lines below dereference classes that exist only if the unit
  // checked without errors.
  ASSERT_EQ(source.messages(), Messages());
  Variable* primary = global(source, "Box");
  CompoundType* a = pointedClass(source, "a");
  EXPECT_EQ(a, pointedClass(source, "b")) << "equal full argument lists share one instance";
  EXPECT_NE(a, pointedClass(source, "c"));
  EXPECT_TRUE(a->forward) << "the body is made on demand";
  // The name is built from the completed list, so the defaulted second argument appears although
  // the source of `a` wrote just one.
  EXPECT_STREQ(a->instName, "Box<int, int>");
  // An instance belongs to the scope of its primary template, not to the place where it was first
  // used.
  EXPECT_EQ(a->parentScope, primary->type->asCompoundTypeC()->parentScope);
  // Template data hangs on the class's typedef variable, so the path from an instance back to its
  // template is class, typedefVar, templateInfo, instantiationOf.
  const TemplateInfo* info = a->typedefVar->templateInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isInstantiation());
  EXPECT_EQ(info->instantiationOf, primary);
  EXPECT_EQ(info->arguments.count(), 2);
  // Three uses leave two instances: `<int, int>`, shared by a and b, and `<char, char>`.
  EXPECT_EQ(primary->templateInfo()->instantiations.count(), 2);
  // The class's own name is a member of the instance.
  Variable* self = a->lookupVariable(intern("Box"), *source.env, LF_INNER_ONLY | LF_SELFNAME);
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->hasFlag(DF_SELFNAME));
}

// The specialisation has a member w of type long where the primary has v, so `whole.w` and `p->w`
// check only if uses of `C<int>` reach the specialised class. The cast to `long&` is needed
// because `whole.w` is an lvalue, whose type the hook sees as a reference.
TEST(TemplateInstantiation, ExplicitSpecialisationStandsForItsArguments) {
  CheckedSource source(
      "template <class T> struct C { T v; };\n"
      "template <> struct C<int> { long w; };\n"
      "C<int>* p;\nC<char>* q;\nC<int> whole;\n"
      "void f() { __checkType(whole.w, (long&)whole.w); __checkType(p->w, whole.w); }\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Variable* primary = global(source, "C");
  CompoundType* specialization = pointedClass(source, "p");
  // Contrast with an implicit instance, which is still forward when just a pointer names it: here
  // the source itself supplied the body.
  EXPECT_FALSE(specialization->forward);
  EXPECT_STREQ(specialization->instName, "C<int>");
  EXPECT_TRUE(specialization->typedefVar->templateInfo()->isCompleteSpec());
  // The specialisation and the instances are kept in separate lists of the primary. `C<int>` is
  // counted here and must not appear among the instantiations as well, or the same arguments would
  // have two classes.
  EXPECT_EQ(primary->templateInfo()->specializations.count(), 1);
  EXPECT_EQ(primary->templateInfo()->instantiations.count(), 1) << "C<char> alone";
  EXPECT_TRUE(pointedClass(source, "q")->isInstantiation());

  // Both headers are wrong in opposite ways: the first gives arguments to a name that is no
  // template, the second writes `template <>` but gives no arguments to specialise for.
  expectUnits({
      {"specialising a plain class", "struct S {};\ntemplate <> struct S<int> {};\n",
       {"error: attempt to specialize a non-template"}},
      {"an empty parameter list without arguments", "template <> struct S {};\n",
       {"error: complete specialization (\"<>\") requires template args"}},
  });

  // Old library sources wrote one specialisation without "template <>".
  const char* const oldStyle =
      "template <class T> struct string_char_traits { T t; };\n"
      "struct string_char_traits<char> { int c; };\n"
      "string_char_traits<char>* p;\n";
  // One source is checked under three settings of the same language option: refused, accepted
  // silently, and accepted with a warning.
  const struct {
    Tolerance tolerance;
    Messages messages;
  } tolerances[] = {
      {TOL_ERROR,
       {"error: class specifier name can have template arguments only in a templatized "
        "definition"}},
      {TOL_ACCEPT, {}},
      {TOL_WARN,
       {"warning: explicit class specialization requires \"template <>\" (gcc-2 bug allows "
        "it)"}},
  };
  for (const auto& t : tolerances) {
    CheckedSource old(oldStyle, CheckedSource::CPLUSPLUS);
    // The option has to be set before checkUnit, which is where the specialisation is met and the
    // tolerance decides its fate.
    old.lang.missingTemplateKeywords = t.tolerance;
    old.checkUnit();
    EXPECT_EQ(old.messages(), t.messages) << t.tolerance;
    // Under TOL_ERROR the definition was refused, so there is no specialisation to look for. In
    // the other two modes the form must count as a complete specialisation, exactly as if
    // `template <>` had been written.
    if (t.tolerance != TOL_ERROR) {
      EXPECT_TRUE(pointedClass(old, "p")->typedefVar->templateInfo()->isCompleteSpec());
    }
  }
}

// A default argument that names the template again with a longer argument
// would instantiate without end; the chain stops at a fixed depth.
TEST(TemplateInstantiation, SelfNamingDefaultStopsAtTheDepthLimit) {
  // The parsed default `T*` is a placeholder that gets replaced below. After that, completing
  // `R<int>` needs `R<int*>`, which in turn needs `R<int**>`, and so on, one pointer level deeper
  // each time.
  CheckedSource source("template <class T, class U = T*> struct R;\n", CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Env& env = *source.env;
  Variable* r = global(source, "R");
  TemplateInfo* info = r->templateInfo();
  // Make U's default R<T*>: the parser cannot name R inside its own
  // parameter list.
  Variable* t = static_cast<Variable*>(info->params.nth(0));
  // `R<T*>` cannot be a real class while T is open, so it is represented as a PseudoInstantiation:
  // the template's class together with a list of arguments that still mention T.
  auto* pi = env.typeFactory.keep(new PseudoInstantiation(r->type->asCompoundTypeC()));
  auto* arg = new STemplateArgument;
  arg->assignType(env.makePointerType(CV_NONE, t->type));
  pi->args.append(arg);
  // Parameter 1 is U. From here on, a use of R that omits U must instantiate R again to find the
  // default.
  static_cast<Variable*>(info->params.nth(1))->defaultType = env.makeCVAtomicType(pi, CV_NONE);

  // The list holds `int` alone. Leaving out the second argument is what sends the instantiation
  // through the default.
  STemplateArgumentList args;
  auto* intArg = new STemplateArgument;
  intArg->assignType(env.getSimpleType(ST_INT));
  args.append(intArg);
  Variable* inst = instantiateClassDecl(env, env.currentLocation(), r, args);
  // Reaching the limit is an error but does not make the outermost request fail: the caller still
  // gets a declaration to go on with.
  ASSERT_NE(inst, nullptr);
  // The whole chain gives a single message. The levels above the one that hit the limit must not
  // report again while they unwind.
  EXPECT_EQ(source.messages(),
            Messages{"error: template instantiation of `R' nests deeper than " +
                     std::to_string(kMaxClassInstantiationDepth) + " levels"});
  // The depth counter has to be back at zero even after the error path. A level left counted would
  // shorten the nesting available to later instantiations in the same Env.
  EXPECT_EQ(env.classInstantiationDepth, 0);
  // Each permitted level registered one distinct instance with the primary, and the request beyond
  // the limit registered none.
  EXPECT_EQ(info->instantiations.count(), kMaxClassInstantiationDepth);
}

// The three parameters cover a plain T, a T with a default and a T* with a default, so the printed
// type shows both the substitution and the fate of the defaults.
TEST(TemplateInstantiation, FunctionDeclarationsAndDefaultArguments) {
  CheckedSource source("template <class T> void f(T a, T b = 1, T* c = 0);\n",
                       CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Env& env = *source.env;
  Variable* f = global(source, "f");
  STemplateArgumentList args;
  auto* constInt = new STemplateArgument;
  // There is no ready-made `const int` to fetch: the plain int's atomic type is taken out and
  // wrapped again with CV_CONST.
  constInt->assignType(env.makeCVAtomicType(env.getSimpleType(ST_INT)->asCVAtomicType()->atomic,
                                            CV_CONST));
  args.append(constInt);
  Variable* inst = instantiateFunctionDecl(env, env.currentLocation(), f, args);
  // T is `int const`, so the const stays on a and b, and `T*` becomes a pointer to const rather
  // than a const pointer.
  EXPECT_EQ(inst->type->toString(), "void ()(int const a, int const b = 1, int const *c = 0)");
  // Asking again with the same arguments must return the same Variable. The primary's list of
  // instances serves as the cache, as it does for classes.
  EXPECT_EQ(instantiateFunctionDecl(env, env.currentLocation(), f, args), inst);
  const TemplateInfo* info = inst->templateInfo();
  EXPECT_TRUE(info->isInstantiation());
  // Counts b and c. Their default expressions have been copied but not yet instantiated for this
  // argument list.
  EXPECT_EQ(info->uninstantiatedDefaultArgs, 2);
  const PtrList& primaryParams = f->type->asFunctionType()->params;
  const PtrList& instParams = inst->type->asFunctionType()->params;
  // Parameter a has no default and must not gain one, which is why the loop below starts at 1.
  EXPECT_EQ(static_cast<Variable*>(instParams.nth(0))->value, nullptr);
  for (int i = 1; i < 3; i++) {
    const Expression* copy = static_cast<Variable*>(instParams.nth(i))->value;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, static_cast<Variable*>(primaryParams.nth(i))->value)
        << "each instance owns its copy";
  }
  // The count taken from the primary's own type agrees with the instance's
  // uninstantiatedDefaultArgs above.
  EXPECT_EQ(countDefaultArguments(f->type->asFunctionType()), 2);
}

// The two members cover both outcomes of linkMemberInstance: `get` is an ordinary member whose
// only template parameter is the class's T, while `put` adds a parameter U of its own that remains
// open once T is bound.
TEST(TemplateInstantiation, MembersOfAnInstanceLinkToTheTemplatesMembers) {
  CheckedSource source(
      "template <class T> struct Box {\n"
      "  int get(T, int = 1, int = 2);\n"
      "  template <class U> int put(U);\n"
      "};\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Env& env = *source.env;
  CompoundType* box = global(source, "Box")->type->asCompoundTypeC();
  Variable* get = box->lookupVariable(intern("get"), env, LF_INNER_ONLY);
  Variable* put = box->lookupVariable(intern("put"), env, LF_INNER_ONLY);
  ASSERT_NE(get, nullptr);
  ASSERT_NE(put, nullptr);
  STemplateArgumentList args;
  auto* intArg = new STemplateArgument;
  intArg->assignType(env.getSimpleType(ST_INT));
  args.append(intArg);

  // The copy keeps the template's own type without substituting T. Linking concerns the template
  // data, not the type, so the unsubstituted type does no harm here.
  Variable* getCopy = cloneVariable(env, get, get->type);
  // The argument order is the template's member first, then its copy. The test builds no
  // TemplateInfo for getCopy, yet one must be present afterwards.
  linkMemberInstance(env, env.currentLocation(), get, getCopy, args);
  const TemplateInfo* getInfo = getCopy->templateInfo();
  ASSERT_NE(getInfo, nullptr);
  EXPECT_TRUE(getInfo->isInstantiation());
  EXPECT_EQ(getInfo->instantiationOf, get);
  // Two of the three parameters, those declared `int = 1` and `int = 2`, have defaults.
  EXPECT_EQ(getInfo->uninstantiatedDefaultArgs, 2);
  // The single argument is the class's `int`: the member takes over the argument list of the
  // instance that contains it.
  EXPECT_EQ(getInfo->arguments.count(), 1);

  // A member template of the instance stays a template, partially
  // instantiated, and shares the template's definition.
  Variable* putCopy = cloneVariable(env, put, put->type);
  // Here the TemplateInfo is created before linking. Its parameter list holds U alone, which marks
  // putCopy as still being a template when linkMemberInstance examines it.
  auto* putInfo = new TemplateInfo(env.currentLocation(), putCopy);
  putInfo->params.append(put->templateInfo()->params.nth(0));
  linkMemberInstance(env, env.currentLocation(), put, putCopy, args);
  // T is bound to int and U is not, so this is a partial instantiation: the link back is stored in
  // partialInstanceOf, and the one argument is again the class's.
  EXPECT_TRUE(putInfo->isPartialInstantiation());
  EXPECT_EQ(putInfo->partialInstanceOf, put);
  EXPECT_EQ(putInfo->arguments.count(), 1);
}

// Calls of function templates: `right` holds when the arguments are
// deduced as intended.
TEST(TemplateInstantiation, CalledTemplatesDeduceTheirArguments) {
  // The text leaves the body of test() open. Each case adds one hook call and the closing brace,
  // so a case's statement can use the local variables declared in the last line.
  const char* const declarations =
      "template <class T> T id(T x);\n"
      "template <class T> T deref(T* p);\n"
      "template <class T> T& ref(T& r);\n"
      "template <class T> T cref(const T& r);\n"
      "template <class T, class U> U second(T a, U b);\n"
      "template <class T> T first(const T* p);\n"
      "template <class T> T make(int);\n"
      "template <class T> struct Box { T v; };\n"
      "template <class T> T unbox(Box<T>* b);\n"
      "void test() {\n"
      "  int i; const int ci = 1; int a[3]; char c; Box<long>* bl;\n";
  struct Case {
    const char* what;
    const char* check;
  };
  // The hook compares the call's type with that of its second operand, so a wrong T shows up as a
  // message. `(char)0` stands for a non-reference result, while `ref(i)` has to match the lvalue
  // `i`. For `cref(ci)` the parameter is `const T&` and the argument `const int`; the const is
  // matched by the pattern, leaving T = int. In `second<long>(3, c)` T is given, U comes from c,
  // and the result is a char.
  const Case cases[] = {
      {"by value", "__checkType(id(c), (char)0)"},
      {"through a pointer", "__checkType(deref(&i), (int)0)"},
      {"an array becomes a pointer", "__checkType(deref(a), (int)0)"},
      {"a reference", "__checkType(ref(i), i)"},
      {"a reference keeps the argument's const", "__checkType(ref(ci), ci)"},
      {"a const reference takes the const", "__checkType(cref(ci), (int)0)"},
      {"a const pointer parameter", "__checkType(first(&ci), (int)0)"},
      {"explicit arguments", "__checkType(make<long>(3), (long)0)"},
      {"an explicitly bound parameter converts its argument",
       "__checkType(id<long>(3), (long)0)"},
      {"explicit and deduced together", "__checkType(second<long>(3, c), (char)0)"},
      {"through a class template", "__checkType(unbox(bl), (long)0)"},
  };
  // A new CheckedSource per case keeps messages and cached instances of one call from affecting
  // the next.
  for (const Case& c : cases) {
    CheckedSource source(std::string(declarations) + "  " + c.check + ";\n}\n",
                         CheckedSource::CPLUSPLUS);
    source.checkUnit();
    EXPECT_EQ(source.messages(), Messages()) << c.what;
  }
}

// Overloads mixing templates and plain functions; __testOverload names the
// line of the chosen declaration.
// A pointer to a member function of a template parameter: the method's
// receiver is a T, which the call's arguments deduce.
TEST(TemplateInstantiation, PointersToMemberFunctionsOfATemplateParameter) {
  // Classes S and U both have a method `g(int)` of the same shape, so the only difference between
  // `&S::g` and `&U::g` is the receiver's class.
  const std::string members =
      "struct S { int g(int); int h(int) const; int m; };\nstruct U { int g(int); };\n"
      "S s;\nU u;\n";
  // T occurs twice, as the type of t and as the class in `T::*f`. Deduction has to give the same
  // class from both arguments.
  const std::string call =
      members + "template <class T> int call(T &t, int (T::*f)(int)) { return (t.*f)(1); }\n";
  // The strings are kept in a named array because the rows below hold plain pointers into them.
  // The rows pick them by index, so the order here and there must agree.
  const std::string sources[] = {
      call + "int a = call(s, &S::g);\n",
      members + "template <class T> int callc(const T &t, int (T::*f)(int) const) {\n"
                "  return (t.*f)(2);\n}\nint b = callc(s, &S::h);\n",
      members + "template <class T> int get(T *p, int T::*pm) { return p->*pm; }\n"
                "int c = get(&s, &S::m);\n",
      members + "template <class T> struct Holder {\n  int (T::*method)(int);\n"
                "  int run(T &t) { return (t.*method)(3); }\n};\nHolder<S> held;\n"
                "int d = held.run(s);\n",
      call + "int e = call(s, &S::h);\n",
      call + "int f = call(u, &S::g);\n",
  };
  // Two different failures end in this one message. `call(s, &S::h)` offers a const method for a
  // non-const pattern, and `call(u, &S::g)` deduces T as U from the first argument but as S from
  // the second.
  const Messages noCandidate = {
      "error: call site name lookup failed to yield any candidates; last candidate was removed "
      "because: incompatible call site args"};
  expectUnits({
      {"a method of the deduced class", sources[0].c_str(), {}},
      {"a const method", sources[1].c_str(), {}},
      {"a data member through ->*", sources[2].c_str(), {}},
      {"a member of a class template's parameter", sources[3].c_str(), {}},
      {"a const method where a plain one is wanted", sources[4].c_str(), noCandidate},
      {"a method of another class", sources[5].c_str(), noCandidate},
      {"a parameter that is no class",
       "template <class T> struct W { int (T::*pf)(int); };\nW<int> w;\n",
       {"error: in ptr-to-member, `T' does not refer to a class nor is a type variable "
        "(inst from t.c:2:8)"}},
  });
}

// The numbers are source lines: 1 is `f(T)`, 2 is `f(T*)` and 3 the plain function, so nothing may
// be inserted above them. For `f(i)` templates and plain function fit equally and the plain one
// wins. `f(&i)` takes the more specialised `T*`. For `f(c)` T = char is exact, while the plain
// function needs a promotion. `f<int>(i)` rules out the plain function, and `T*` would want an
// `int*`.
TEST(TemplateInstantiation, OverloadsWithTemplates) {
  CheckedSource source(
      "template <class T> int f(T);\n"
      "template <class T> int f(T*);\n"
      "int f(int);\n"
      "void test() {\n"
      "  int i; char c;\n"
      "  __testOverload(f(i), 3);\n"
      "  __testOverload(f(&i), 2);\n"
      "  __testOverload(f(c), 1);\n"
      "  __testOverload(f<int>(i), 1);\n"
      "}\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  EXPECT_EQ(source.messages(), Messages());
}

// A failure during deduction removes the candidate and is reported through the `lost` text. A
// failure after T has been fixed explicitly is a conversion error on a chosen function, which is
// why `same<long>(&i, 1)` gives a different message.
TEST(TemplateInstantiation, CallsThatSelectNoTemplate) {
  const char* const head =
      "template <class T> T same(T a, T b);\n"
      "template <class T> T make(int);\n"
      "int plain(int);\n";
  const std::string lost =
      "error: call site name lookup failed to yield any candidates; last candidate was "
      "removed because: ";
  // `same(1, 'c')` deduces int from one argument and char from the other. In `make(1)` T occurs
  // only in the return type, which no call argument can determine. For `make<3>` the mismatch of
  // kinds is reported first and the loss of the candidate second.
  expectUnits({
      {"conflicting deductions", (std::string(head) + "int r = same(1, 'c');\n").c_str(),
       {lost + "incompatible call site args"}},
      {"an explicitly bound parameter still checks its argument",
       (std::string(head) + "int i;\nlong r = same<long>(&i, 1);\n").c_str(),
       {"error: cannot convert argument type `int *' to parameter 1 type `long int'"}},
      {"a parameter no argument deduces", (std::string(head) + "int r = make(1);\n").c_str(),
       {lost + "could not deduce all template params"}},
      {"arguments for a plain function", (std::string(head) + "int r = plain<int>(1);\n").c_str(),
       {"error: cannot apply template args to non-template `plain'",
        "error: explicit template arguments were provided after `plain', but that is not the "
        "name of a template function"}},
      {"an argument of the wrong kind", (std::string(head) + "int r = make<3>(1);\n").c_str(),
       {"error: `T' is a type parameter, but `/*int*/ 3' is a non-type argument",
        lost + "incompatible explicit template args"}},
  });
}

TEST(TemplateInstantiation, NamesInTemplateBodies) {
  // One message serves both positions of `X<int>`, as the final name and as a qualifier, so the
  // two last rows expect the same text.
  const char* const keyword = "error: dependent template scope name requires 'template' keyword";
  // The dividing line is whether a qualifier can be looked into before T is known. `Box<T>` inside
  // Box is the class being defined, so V is found without `typename`. `Box<T*>` may be another
  // class altogether and T itself is unknown, so their members have to be announced with
  // `typename` for types and `template` for member templates.
  expectUnits({
      {"the current instantiation as a qualifier",
       "template <class T> struct Box { typedef T V; Box<T>::V get(); };\n", {}},
      {"a member of another instantiation depends on the parameter",
       "template <class T> struct Box { typedef T V; };\n"
       "template <class T> struct User { typename Box<T*>::V v; };\n",
       {}},
      {"a call of a plain member inside the template",
       "template <class T> struct B { int g(int); int h() { return g(1); } };\n", {}},
      {"members defined in the body use the class's self type",
       "template <class T> struct B {\n"
       "  B& operator=(const B& o) { v = o.v; return *this; }\n"
       "  T get() const { return this->v; }\n"
       "  T v;\n"
       "};\n",
       {}},
      {"a parameter as a qualifier",
       "template <class T> struct User { typename T::V v; };\n", {}},
      {"a parameter as a qualifier without typename",
       "template <class T> struct User { T::V* w; };\n",
       {"error: dependent name `T::V' used as a type, but the 'typename' keyword was not "
        "supplied"}},
      {"a member template of a parameter named with the keyword",
       "template <class T> struct U { typename T::template X<int> a; "
       "typename T::template X<int>::Y b; };\n",
       {}},
      {"a member template of a parameter as the final name without the keyword",
       "template <class T> struct U { typename T::X<int> a; };\n", {keyword}},
      {"a member template of a parameter as a qualifier without the keyword",
       "template <class T> struct U { typename T::X<int>::Y a; };\n", {keyword}},
  });
}

// Inside the template's own scope a type named through the template applied
// to its own parameters (Box<T>::V) is the member itself, wherever it sits
// in a declarator's type.
TEST(TemplateInstantiation, DependentQualifiedTypesOfTheCurrentInstantiation) {
  // V is a type member and n a data member, giving one name that can be resolved as a type and one
  // that cannot.
  CheckedSource source("template <class T> struct Box { typedef T* V; int n; };\n",
                       CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Env& env = *source.env;
  CompoundType* box = global(source, "Box")->type->asCompoundTypeC();
  Variable* t = static_cast<Variable*>(box->templateInfo()->params.nth(0));

  // Builds `of<T>::member` by hand, with the template's own parameter as the sole argument. That
  // is what makes it the current instantiation: an argument such as `T*` would name a different
  // class.
  auto dependentMember = [&](const char* member, CompoundType* of) {
    auto* pi = env.typeFactory.keep(new PseudoInstantiation(of));
    auto* arg = new STemplateArgument;
    arg->assignType(t->type);
    pi->args.append(arg);
    auto* dqt = env.typeFactory.keep(new DependentQType(pi));
    dqt->rest = new PQ_name(env.currentLocation(), intern(member));
    return dqt;
  };
  DependentQType* v = dependentMember("V", box);
  // The dependent type is buried under a const and a pointer, as in `Box<T>::V const *`, so
  // resolving it means walking the type and rebuilding the layers around it.
  Type* ptrToV = env.makePointerType(CV_NONE, env.makeCVAtomicType(v, CV_CONST));

  EXPECT_EQ(env.resolveDependentQualifiedTypesIn(env.currentLocation(), ptrToV), nullptr)
      << "outside the template nothing resolves";
  EXPECT_EQ(findClassTemplateInScopes(env, intern("Box")), nullptr);
  // Resolution depends on the template's class being among the open scopes. The push has to be
  // matched by the popExistingScope below, which closes the same class.
  env.pushExistingScope(box);
  EXPECT_EQ(findClassTemplateInScopes(env, intern("Box")), box);
  Type* resolved = env.resolveDependentQualifiedTypesIn(env.currentLocation(), ptrToV);
  ASSERT_NE(resolved, nullptr);
  // V stands for `T *`. The const applies to that pointer as a whole, giving `T * const`, and the
  // outer pointer adds the last star.
  EXPECT_EQ(resolved->toString(), "T * const *");
  // Null also means that there was nothing to resolve. A bare T contains no qualified name, so a
  // caller keeps the type it already has.
  EXPECT_EQ(env.resolveDependentQualifiedTypesIn(env.currentLocation(), t->type), nullptr);
  // The member n exists but is a variable. This is the one null result that comes with a message,
  // as the final expectation confirms.
  EXPECT_EQ(env.resolveDependentQualifiedType(env.currentLocation(), dependentMember("n", box)),
            nullptr);
  env.popExistingScope(box);
  // The exact list shows that the earlier null results, outside the scope and for a bare T, were
  // silent.
  EXPECT_EQ(source.messages(),
            Messages{"error: no such type `Box<T>::n' (while resolving DQTs)"});
}

TEST(TemplateInstantiation, FailedLookupNamesTheUnsearchedDependentBases) {
  CheckedSource source("template <class T, class U> struct Box { int n; };\n",
                       CheckedSource::CPLUSPLUS);
  source.checkUnit();
  Env& env = *source.env;
  CompoundType* box = global(source, "Box")->type->asCompoundTypeC();
  TemplateInfo* info = box->templateInfo();
  // At file level no template is open, so there is nothing to explain and the note is empty.
  EXPECT_EQ(env.nondependentLookupNote(), "");
  env.pushExistingScope(box);
  EXPECT_EQ(env.nondependentLookupNote(), "") << "a template without dependent bases";
  // The bases are entered by hand, with the template's parameters T and U serving as types that
  // depend on it. The note lists them in the order they were appended.
  info->dependentBaseTypes.append(static_cast<Variable*>(info->params.nth(0))->type);
  info->dependentBaseTypes.append(static_cast<Variable*>(info->params.nth(1))->type);
  // The text starts with a space, so it can be attached directly to the end of another message,
  // and an empty note leaves that message unchanged.
  EXPECT_EQ(env.nondependentLookupNote(),
            " (due to nondependent lookup, did not search bases: T, U)");
  env.popExistingScope(box);
}

}  // namespace
}  // namespace norba
