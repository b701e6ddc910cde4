// Declarations relating templates to each other in checked C++ sources:
// class templates declared again, explicit specialisations of function
// templates, the choice among partial specialisations and explicit
// instantiations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_specialization.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {
namespace {

// The template a global pointer's class was instantiated from.
Variable* instantiatedFrom(CheckedSource& source, const char* name) {
  // The result may be the primary or a partial specialisation, whichever supplied the pattern. The
  // global must be a pointer to an instance, since other classes need not carry this template
  // data.
  CompoundType* ct = global(source, name)->type->asPointerType()->atType->asCompoundTypeC();
  return ct->typedefVar->templateInfo()->instantiationOf;
}

TEST(TemplateSpecialization, ClassTemplateRedeclarations) {
  // Defaults accumulate over declarations: with `M = 2` from the first and `N = 1` from the
  // second, the second list is valid although M has no default there. Parameter names may differ
  // freely, whereas number, kind and type must agree. Naming the template without its arguments
  // gives two messages, one for the use of the name and one for the clash with the earlier
  // declaration.
  expectUnits({
      {"consistent declarations", "template <class T> struct A;\n"
                                  "template <class U> struct A { U u; };\nA<int>* p;\n",
       {}},
      {"one default from each declaration",
       "template <int N, int M = 2> struct A;\ntemplate <int N = 1, int M> struct A {};\n", {}},
      {"a default given twice",
       "template <int N = 1> struct A;\ntemplate <int N = 2> struct A {};\n",
       {"error: cannot specify default value of template parameter more than once"}},
      {"more parameters the second time",
       "template <class T> struct A;\ntemplate <class T, class U> struct A {};\n",
       {"error: prior declaration of template <class T> struct A A at t.c:1:20 was "
        "templatized with 1 parameter, but this one has 2 parameters"}},
      {"parameters of different kinds",
       "template <class T> struct A;\ntemplate <int T> struct A {};\n",
       {"error: prior declaration of template <class T> struct A A at t.c:1:20 was "
        "templatized with parameter `T' of type `T' but this one has parameter `T' of type "
        "`int', and these are not equivalent"}},
      {"a plain class declared again as a template",
       "struct B;\ntemplate <class T> struct B;\n",
       {"error: prior declaration of struct B B at t.c:1:1 was not templatized, but this one is, "
        "with parameters template <class T>"}},
      {"a template named without its parameters", "template <class T> struct C;\nstruct C {};\n",
       {"error: `C' is a class template, but template arguments were not supplied",
        "error: prior declaration of template <class T> struct C C at t.c:1:20 was "
        "templatized with parameters template <class T> but the this one is not templatized"}},
  });
}

// A definition's parameter names replace those of an earlier forward
// declaration; once defined, the names stay.
TEST(TemplateSpecialization, DefinitionRenamesForwardParameters) {
  // Three declarations name the parameter T, U and V in turn, and the definition is the middle
  // one. The result U shows both halves of the rule: T was replaced, V was not.
  CheckedSource source(
      "template <class T> struct A;\ntemplate <class U> struct A { U u; };\n"
      "template <class V> struct A;\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  const TemplateInfo* info = global(source, "A")->templateInfo();
  ASSERT_EQ(info->params.count(), 1);
  EXPECT_STREQ(static_cast<Variable*>(info->params.first())->name, "U");
}

// Inherited lists must pair up; the own lists are still merged.
TEST(TemplateSpecialization, MergingAllListsNeedsEqualNumbersOfInheritedLists) {
  CheckedSource source("template <class T> struct A;\n", CheckedSource::CPLUSPLUS);
  source.checkUnit();
  Variable* a = global(source, "A");
  // `dest` is the template data the checker built from the source. It has one own parameter and no
  // inherited list.
  TemplateInfo* dest = a->templateInfo();
  TemplateInfo src(a->loc);
  // Reusing dest's own parameter makes the own lists agree, so the number of inherited lists is
  // the only difference left.
  src.params.append(dest->params.first());
  // One inherited list on this side faces none in dest, which is the mismatch reported below.
  src.enclosingParamLists.append(new EnclosingParamList(nullptr));
  EXPECT_FALSE(mergeAllParameterLists(*source.env, a, dest, &src));
  EXPECT_EQ(source.messages(), Messages({"error: differing number of template parameter lists"}));
  source.clearMessages();
  // With the extra list removed both sides have zero inherited lists, and the same call on the
  // same pair now succeeds.
  src.enclosingParamLists.deleteAll();
  EXPECT_TRUE(mergeAllParameterLists(*source.env, a, dest, &src));
}

TEST(TemplateSpecialization, FunctionSpecializationMessages) {
  // A pattern is matched exactly, without the conversions a call would allow: `T const*` does not
  // accept `int*`, and a written `<long>` must agree with the T deduced from `int`. For `f(int*)`
  // both templates fit, `T` with T = int* and `T*` with T = int. Writing `f<int>(int*)` settles
  // it, because with T = int the first template would take an int.
  expectUnits({
      {"declared twice, with and without arguments",
       "template <class T> T f(T);\ntemplate <> int f(int);\ntemplate <> int f<int>(int);\n",
       {}},
      {"a defined specialisation called",
       "template <class T> T f(T x);\ntemplate <> int f(int x) { return x + 1; }\n"
       "int r = f(3);\n",
       {}},
      {"no primary", "template <> void g(int);\n",
       {"error: cannot find primary `g' to specialize"}},
      {"no template matches", "template <class T> void f(T*);\ntemplate <> void f(int);\n",
       {"error: specialization does not match any function template"}},
      {"the pattern's cv flags are not added",
       "template <class T> void f(T const*);\ntemplate <> void f(int*);\n",
       {"error: specialization does not match any function template"}},
      {"written argument against the deduced one",
       "template <class T> void f(T);\ntemplate <> void f<long>(int);\n",
       {"error: specialization does not match any function template"}},
      {"two templates match",
       "template <class T> void f(T);\ntemplate <class T> void f(T*);\n"
       "template <> void f(int*);\n",
       {"error: ambiguous specialization, could specialize `void ()(T *)' or `void ()(T)'; use "
        "explicit template arguments to disambiguate"}},
      {"a written argument picks one of two",
       "template <class T> void f(T);\ntemplate <class T> void f(T*);\n"
       "template <> void f<int>(int*);\n",
       {}},
  });
}

// The same specialisation is declared twice, once with T deduced and once written as `<int>`. The
// second has to be recognised as a redeclaration, so one entry remains.
TEST(TemplateSpecialization, FunctionSpecializationIsRegisteredOnce) {
  CheckedSource source(
      "template <class T> T f(T x);\ntemplate <> int f(int x);\ntemplate <> int f<int>(int x);\n"
      "int r = f(3);\nlong s = f(3L);\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  const TemplateInfo* info = global(source, "f")->templateInfo();
  ASSERT_EQ(info->specializations.count(), 1);
  const auto* specialization = static_cast<Variable*>(info->specializations.first());
  // The first declaration wrote no arguments, so `<int>` was deduced from its parameter type.
  EXPECT_EQ(templateArgsToString(specialization->templateInfo()->arguments), "<int>");
  EXPECT_TRUE(specialization->templateInfo()->isCompleteSpec());
  // `f(3)` finds the specialisation and adds no instance; the one counted here comes from `f(3L)`
  // with T = long.
  EXPECT_EQ(info->instantiations.count(), 1) << "the call with int uses the specialisation";
}

// `int const*` fits both partial specialisations, `T*` with T = int const and `T const*` with T =
// int, and the second is the more specialised. `int*` fits just `T*`, and `int` fits neither,
// which leaves the primary.
TEST(TemplateSpecialization, MostSpecializedPartialSpecializationIsChosen) {
  CheckedSource source(
      "template <class T> struct C { int primary; };\n"
      "template <class T> struct C<T*> { int pointer; };\n"
      "template <class T> struct C<T const*> { int constPointer; };\n"
      "C<int const*>* a;\nC<int*>* b;\nC<int>* c;\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  ASSERT_EQ(source.messages(), Messages());
  Variable* primary = global(source, "C");
  EXPECT_EQ(templateArgsToString(instantiatedFrom(source, "a")->templateInfo()->arguments),
            "<T const *>");
  EXPECT_EQ(templateArgsToString(instantiatedFrom(source, "b")->templateInfo()->arguments),
            "<T *>");
  EXPECT_EQ(instantiatedFrom(source, "c"), primary);
  // An instance made from a partial specialisation carries two argument lists. `arguments` binds
  // the specialisation's own parameters, here T = int, while `primaryArguments` is the list as the
  // user wrote it for the primary. Confusing them would substitute wrongly in the body or give the
  // class a wrong name.
  const TemplateInfo* fromSpec =
      global(source, "a")->type->asPointerType()->atType->asCompoundTypeC()->templateInfo();
  EXPECT_EQ(templateArgsToString(fromSpec->arguments), "<int>");
  EXPECT_EQ(templateArgsToString(fromSpec->primaryArguments), "<int const *>");
  EXPECT_STREQ(fromSpec->var->type->asCompoundTypeC()->instName, "C<int const *>")
      << "named by the primary's arguments";
}

// `D<int*, int*>` fits both `<T*, U>` and `<T, U*>`, and neither of those is more specialised than
// the other. `D<int*, int>` fits the first alone, so q stays unambiguous.
TEST(TemplateSpecialization, IncomparablePartialSpecializationsAreAmbiguous) {
  CheckedSource source(
      "template <class T, class U> struct D {};\n"
      "template <class T, class U> struct D<T*, U> {};\n"
      "template <class T, class U> struct D<T, U*> {};\n"
      "D<int*, int*>* p;\nD<int*, int>* q;\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  EXPECT_EQ(source.messages(), Messages({"error: ambiguous attempt to instantiate template"}));
  // After the error p still gets a class, instantiated from the primary, so checking can go on and
  // later uses of p have a type.
  EXPECT_EQ(instantiatedFrom(source, "p"), global(source, "D")) << "the primary stands in";
  EXPECT_NE(instantiatedFrom(source, "q"), global(source, "D"));
}

// As with explicit specialisations, the declared type must match a template exactly, without
// adding const. The last row is silent because `C<int>` already has a body of its own, leaving
// nothing to instantiate.
TEST(TemplateSpecialization, ExplicitInstantiationMessages) {
  expectUnits({
      {"no such function", "template void h(int);\n", {"error: no such function `h'"}},
      {"no template matches", "template <class T> void g(T*);\ntemplate void g(double);\n",
       {"error: type `void ()(double )' does not match any template function `g'"}},
      {"nor the pattern's cv flags",
       "template <class T> void g(T const*);\ntemplate void g(int*);\n",
       {"error: type `void ()(int *)' does not match any template function `g'"}},
      {"a complete specialisation has its members already",
       "template <class T> struct C {};\ntemplate <> struct C<int> { int i; };\n"
       "template class C<int>;\n",
       {}},
  });
}

// The instantiation is declared and its body made.
TEST(TemplateSpecialization, ExplicitInstantiationDeclaresTheInstance) {
  // No call of g occurs in the unit, so the instance and its body can come from the explicit
  // instantiation alone. T = double is deduced from the parameter.
  CheckedSource source("template <class T> void g(T) {}\ntemplate void g(double);\n",
                       CheckedSource::CPLUSPLUS);
  source.checkUnit();
  EXPECT_EQ(source.messages(), Messages());
  const TemplateInfo* info = global(source, "g")->templateInfo();
  ASSERT_EQ(info->instantiations.count(), 1);
  auto* inst = static_cast<Variable*>(info->instantiations.first());
  EXPECT_EQ(templateArgsToString(inst->templateInfo()->arguments), "<double>");
  // The flag records that a body was asked for, and the non-null funcDefn below shows that it was
  // made by the time checkUnit returned.
  EXPECT_TRUE(inst->templateInfo()->instantiateBody);
  EXPECT_NE(inst->funcDefn, nullptr);
}

}  // namespace
}  // namespace norba
