/*
 * Checks Variable and the structures built around it: flag texts, the packed access, scope and
 * ordinal fields, alias and template-parameter links, overload sets, lookup sets, enumerator
 * values and the search for foreign type variables. Simple tests share one long-lived type factory
 * through small accessor functions, which captureless lambdas can also call. Tests that build
 * classes, enums or overload sets use a factory of their own. The printing switches are global, so
 * the test that changes them must put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/type_printing.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Runs f and returns the condition text of the assertion it fails. It takes a plain function
// pointer, so only lambdas without captures fit; tests that need captures use failedCondition
// instead.
std::string failed(void (*f)()) {
  try {
    f();
  } catch (const x_assert& x) {
    return x.condition.c_str();
  }
  // Returned when f finishes normally. It equals none of the expected conditions, so a missing
  // assertion shows up as a text mismatch.
  return "<no assertion>";
}

// Types shared by the tests of this file, alive for the whole run.
KeepingTypeFactory& types() {
  // Created on first use and deliberately not deleted, so its types stay valid even while other
  // static objects are being destroyed.
  static KeepingTypeFactory* factory = new KeepingTypeFactory;
  return *factory;
}
Type* intType() {
  static Type* type = types().simple(ST_INT);
  return type;
}
Type* funcType() {
  static Type* type = types().function(intType());
  return type;
}

TEST(DeclFlags, TextsOfFlagSets) {
  struct Case {
    DeclFlagSet flags;
    const char* text;
  };
  // The 0x80000000u row sets a bit that has no text. It is skipped without leaving a stray space,
  // so the result is just "auto".
  const Case cases[] = {
      {DF_NONE, ""},
      {DF_STATIC | DF_TYPEDEF, "static typedef"},
      {DF_EXTERN_C | DF_TEMPL_PARAM, "<extern \"C\"> <templ param>"},
      {0x80000000u | DF_AUTO, "auto"},
      {DF_USING_ALIAS, "<using alias>"},
  };
  for (const Case& c : cases) EXPECT_STREQ(declFlagsText(c.flags).c_str(), c.text);
  EXPECT_STREQ(scopeKindName(SK_TEMPLATE_ARGS), "template_args");
  EXPECT_STREQ(accessKeywordName(AK_UNSPECIFIED), "unspecified");
  // The value 8 is just an integer cast to the enum, outside the named kinds. The comparison is
  // unsigned, so a negative value would be refused by the same check.
  EXPECT_EQ(failed([] { scopeKindName(static_cast<ScopeKind>(8)); }),
            "(unsigned)sk < NUM_SCOPEKINDS");
}

TEST(Variable, PackedWordPartsAreIndependent) {
  Variable v(LOC_UNKNOWN, intern("x"), intType(), DF_NONE);
  EXPECT_EQ(v.getAccess(), AK_PUBLIC);
  EXPECT_EQ(v.getScopeKind(), SK_UNKNOWN);
  EXPECT_EQ(v.getParameterOrdinal(), 0);
  v.setAccess(AK_PRIVATE);
  v.setScopeKind(SK_NAMESPACE);
  // 65535 is 0xFFFF, all sixteen bits of the ordinal set. If the fields overlapped, the access or
  // scope kind read below would come out changed.
  v.setParameterOrdinal(65535);
  EXPECT_EQ(v.getAccess(), AK_PRIVATE);
  EXPECT_EQ(v.getScopeKind(), SK_NAMESPACE);
  EXPECT_EQ(v.getParameterOrdinal(), 65535);
  // Writing the scope kind a second time must leave the parts beside it alone, including an
  // ordinal with all its bits set.
  v.setScopeKind(SK_CLASS);
  EXPECT_EQ(v.getAccess(), AK_PRIVATE);
  EXPECT_EQ(v.getParameterOrdinal(), 65535);
  // One past each end of the range. Cut to sixteen bits, 65536 would turn into 0, so it must be
  // refused before anything is stored; the ordinal is read again afterwards to confirm that.
  for (int bad : {65536, -1}) {
    try {
      v.setParameterOrdinal(bad);
      ADD_FAILURE() << bad;
    } catch (const x_assert& x) {
      EXPECT_STREQ(x.condition.c_str(), "0 <= ord && ord <= 0xFFFF");
    }
  }
  EXPECT_EQ(v.getParameterOrdinal(), 65535);
}

TEST(Variable, OnlyNamespacesGoWithoutAType) {
  Variable ns(LOC_UNKNOWN, intern("ns"), nullptr, DF_NAMESPACE);
  EXPECT_EQ(ns.type, nullptr);
  EXPECT_EQ(failed([] { Variable v(LOC_UNKNOWN, intern("x"), nullptr, DF_NONE); }), "type");
}

TEST(Variable, AliasesAndTemplateParametersShareOneLink) {
  Variable target(LOC_UNKNOWN, intern("f"), funcType(), DF_NONE);
  Variable alias(LOC_UNKNOWN, intern("f"), funcType(), DF_USING_ALIAS);
  Variable aliasOfAlias(LOC_UNKNOWN, intern("f"), funcType(), DF_USING_ALIAS);
  alias.setUsingAlias(&target);
  // An alias of an alias: following it takes two steps, to `alias` and then to `target`.
  aliasOfAlias.setUsingAlias(&alias);
  EXPECT_EQ(Variable::followUsingAliases(&aliasOfAlias), &target);
  EXPECT_EQ(Variable::followUsingAliases(nullptr), nullptr);
  EXPECT_TRUE(Variable::isSameEntity(&aliasOfAlias, &target));

  Variable templ(LOC_UNKNOWN, intern("C"), intType(), DF_TYPEDEF);
  Variable param(LOC_UNKNOWN, intern("T"), intType(), DF_TYPEDEF | DF_TEMPL_PARAM);
  param.setParameterizedEntity(&templ);
  // The link is set but means the owning template here. Were it read as an alias target, following
  // aliases from T would wrongly end at C.
  EXPECT_EQ(param.usingAliasTarget(), nullptr);
  EXPECT_EQ(Variable::followUsingAliases(&param), &param);
  EXPECT_EQ(param.getParameterizedEntity(), &templ);
  EXPECT_EQ(target.getParameterizedEntity(), nullptr);

  Variable sameSlot(LOC_UNKNOWN, intern("U"), intType(), DF_TEMPL_PARAM);
  sameSlot.setParameterizedEntity(&templ);
  // T and U have different names but the same owner and ordinal 0, so they are the same parameter.
  // Changing one ordinal to 1 separates them.
  EXPECT_TRUE(param.isSameTemplateParam(&sameSlot));
  sameSlot.setParameterOrdinal(1);
  EXPECT_FALSE(param.isSameTemplateParam(&sameSlot));

  // Each setter checks the flags first, since storing the wrong kind of link would be misread by
  // the getters later.
  EXPECT_THROW(param.setUsingAlias(&target), x_assert);
  EXPECT_THROW(target.setParameterizedEntity(&templ), x_assert);
}

TEST(Variable, CLinkageEntitiesOfOneNameAreTheSame) {
  struct Case {
    DeclFlagSet first;
    DeclFlagSet second;
    const char* secondName;
    bool same;
  };
  // Two separate variables count as one entity when both have C linkage and the same name. Linkage
  // on one side, or a different name, is not enough.
  const Case cases[] = {
      {DF_EXTERN_C, DF_EXTERN_C, "f", true},
      {DF_EXTERN_C, DF_NONE, "f", false},
      {DF_EXTERN_C, DF_EXTERN_C, "g", false},
  };
  for (const Case& c : cases) {
    Variable a(LOC_UNKNOWN, intern("f"), funcType(), c.first);
    Variable b(LOC_UNKNOWN, intern(c.secondName), funcType(), c.second);
    EXPECT_EQ(Variable::isSameEntity(&a, &b), c.same);
  }
  Variable a(LOC_UNKNOWN, intern("f"), funcType(), DF_NONE);
  EXPECT_FALSE(Variable::isSameEntity(&a, nullptr));
  EXPECT_TRUE(Variable::isSameEntity(nullptr, nullptr));
}

TEST(Variable, Texts) {
  Variable named(LOC_UNKNOWN, intern("x"), intType(), DF_NONE);
  Variable anon(LOC_UNKNOWN, nullptr, intType(), DF_NONE);
  Variable func(LOC_UNKNOWN, intern("f"), funcType(), DF_NONE);
  TypeParam typeVar(types(), "T");
  Variable typeParam(LOC_UNKNOWN, intern("t"), typeVar.type, DF_PARAMETER);
  // Declared before withDefault, which points at it, so the expression outlives the variable.
  E_intLit three(intern("3"));
  Variable withDefault(LOC_UNKNOWN, intern("n"), intType(), DF_PARAMETER);
  withDefault.value = &three;

  struct Case {
    FeString text;
    const char* expected;
  };
  const Case cases[] = {
      {named.toCText(), "int x"},
      {anon.toCText(), "int /*anon*/"},
      {func.toCText(), "int f()"},
      {named.toMLText(), "'x'-> int"},
      {anon.toMLText(), "'<no_name>'-> int"},
      {Variable::toString(nullptr), "NULL"},
      {typeParam.toParameterText(), "T t"},
      {withDefault.toParameterText(), "int n = 3"},
      {named.qualifiedName(), "::x"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text.c_str(), c.expected);

  // These switches affect all type printing in the process. The EXPECT checks do not stop the test
  // on failure, so the lines that restore the settings are still reached.
  TypePrintSwitches::printTypesAsML = true;
  EXPECT_STREQ(named.toString().c_str(), "'x'-> int");
  TypePrintSwitches::printTypesAsML = false;
  EXPECT_STREQ(named.toString().c_str(), "int x");

  TypePrintSwitches::typePrintingEnabled = false;
  EXPECT_THROW(named.toParameterText(), x_assert);
  TypePrintSwitches::typePrintingEnabled = true;
  EXPECT_EQ(failed([] { Variable(LOC_UNKNOWN, nullptr, intType(), DF_NONE).qualifiedName(); }),
            "name");
}

TEST(Variable, OverloadSetsHoldTheNewestFirst) {
  KeepingTypeFactory keeper;
  Variable first(LOC_UNKNOWN, intern("f"), funcType(), DF_NONE);
  Variable second(LOC_UNKNOWN, intern("f"), funcType(), DF_NONE);
  EXPECT_EQ(first.overloadCount(), 1);
  // The first call creates the set with `first` already in it, and the second call returns that
  // same set. Before this, a function without a set counts as one overload.
  OverloadSet* set = first.getOrCreateOverloadSet(keeper);
  EXPECT_EQ(first.getOrCreateOverloadSet(keeper), set);
  set->addMember(&second);
  // The variable's own pointer to the set is filled in by hand here, so that the set and the
  // member refer to each other.
  second.overloadSet = set;
  EXPECT_EQ(first.overloadCount(), 2);
  PtrList members;
  first.overloadList(members);
  EXPECT_EQ(members.first(), &second);
  EXPECT_EQ(members.nth(1), &first);

  Variable object(LOC_UNKNOWN, intern("x"), intType(), DF_NONE);
  // Only functions can be overloaded, so asking an int variable for a set fails. The lambda
  // captures the factory, hence failedCondition.
  EXPECT_EQ(failedCondition([&keeper] {
              Variable o(LOC_UNKNOWN, intern("x"), intType(), DF_NONE);
              o.getOrCreateOverloadSet(keeper);
            }),
            "type->isFunctionType()");
  EXPECT_THROW(set->addMember(&object), x_assert);
}

TEST(FoundVariableSet, KeepsOneEntryPerEntityNewestFirstPastItsInlineRoom) {
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  std::vector<std::unique_ptr<Variable>> vars;
  FoundVariableSet set;
  for (const char* name : names) {
    vars.push_back(std::make_unique<Variable>(LOC_UNKNOWN, intern(name), intType(), DF_NONE));
    set.add(vars.back().get());
    // Adds "a" again on every pass. The count must still end at six, and "a" must stay the oldest
    // entry and not move to the front.
    set.add(vars.front().get());
  }
  ASSERT_EQ(set.count(), 6);
  EXPECT_EQ(set.first(), vars.back().get());
  std::vector<Variable*> walked;
  for (FoundVariableIter it(set); !it.isDone(); it.adv()) walked.push_back(it.data());
  EXPECT_EQ(walked, (std::vector<Variable*>{vars[5].get(), vars[4].get(), vars[3].get(),
                                            vars[2].get(), vars[1].get(), vars[0].get()}));
  PtrList list;
  set.appendTo(list);
  EXPECT_EQ(list.count(), 6);
  EXPECT_EQ(list.first(), vars[5].get());

  // The copy has its own entries: clearing the original leaves all six in it, and assigning it
  // back restores them.
  FoundVariableSet copy(set);
  set.clear();
  EXPECT_TRUE(set.isEmpty());
  EXPECT_EQ(copy.count(), 6);
  set = copy;
  EXPECT_EQ(set.nth(5), vars[0].get());
  // The entry kept is the oldest, vars[0], not the one that first() returned before the call.
  set.keepOnlyOne();
  ASSERT_EQ(set.count(), 1);
  EXPECT_EQ(set.first(), vars[0].get());
  EXPECT_EQ(failed([] { FoundVariableSet().first(); }),
            "the first entry of an empty lookup set");
}

TEST(Variable, EnumeratorValuesComeFromTheirEnum) {
  KeepingTypeFactory t;
  EnumType* colour = t.makeEnum("Colour");
  Type* colourType = t.typeOf(colour);
  Variable red(LOC_UNKNOWN, intern("red"), colourType, DF_ENUMERATOR);
  Variable blue(LOC_UNKNOWN, intern("blue"), colourType, DF_ENUMERATOR);
  // Has the enum's type and the enumerator flag but is not added to the enum. Looking up its value
  // must fail an assertion, not give 0, which is a real value here (red).
  Variable stray(LOC_UNKNOWN, intern("green"), colourType, DF_ENUMERATOR);
  colour->addValue(red.name, 0, &red);
  colour->addValue(blue.name, -7, &blue);
  EXPECT_EQ(red.enumeratorValue(), 0);
  EXPECT_EQ(blue.enumeratorValue(), -7);
  EXPECT_EQ(failedCondition([&] { stray.enumeratorValue(); }), "val");
}

TEST(OverloadSet, FindsTheMemberOfAFunctionTypeAndReceiverCv) {
  KeepingTypeFactory t;
  CompoundType* c = t.makeClass("C");
  Type* i = t.simple(ST_INT);
  Type* d = t.simple(ST_DOUBLE);
  Variable takesInt(LOC_UNKNOWN, intern("f"), t.function(i, {i}), DF_NONE);
  Variable takesDouble(LOC_UNKNOWN, intern("f"), t.function(i, {d}), DF_NONE);
  Variable constMethod(LOC_UNKNOWN, intern("f"), t.method(c, i, {i}, CV_CONST), DF_NONE);
  OverloadSet* set = takesInt.getOrCreateOverloadSet(t);
  set->addMember(&takesDouble);
  set->addMember(&constMethod);

  struct Case {
    const char* what;
    FunctionType* type;
    CvQualifiers receiverCV;
    Variable* found;
  };
  // The return type, the parameters and the receiver cv must all agree. With int(int), no cv finds
  // the plain function and const finds the method, while volatile finds nothing, as there is no
  // fallback to a near match.
  const Case cases[] = {
      {"int(double)", t.function(i, {d}), CV_NONE, &takesDouble},
      // The const method has the same parameters but another receiver cv.
      {"int(int)", t.function(i, {i}), CV_NONE, &takesInt},
      {"int(int) const receiver", t.function(i, {i}), CV_CONST, &constMethod},
      {"int(int) volatile receiver", t.function(i, {i}), CV_VOLATILE, nullptr},
      {"int()", t.function(i), CV_NONE, nullptr},
      {"double(int)", t.function(d, {i}), CV_NONE, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(set->findByType(c.type, c.receiverCV), c.found) << c.what;
  // Without a second argument the receiver cv is taken from the function type itself.
  EXPECT_EQ(set->findByType(t.method(c, i, {i}, CV_CONST)), &constMethod);
  EXPECT_EQ(set->findByType(t.function(i, {i})), &takesInt);
}

TEST(Variable, TypeVariablesOutsideTheTemplateParameters) {
  KeepingTypeFactory t;
  TypeParam T(t, "T");
  TypeParam U(t, "U", 1);
  TypeParam V(t, "V");
  Variable f(LOC_UNKNOWN, intern("f"), t.function(T.type, {U.type}), DF_NONE);
  EXPECT_FALSE(f.hasTypeVarOutsideTemplateParams());  // no template information

  auto* info = new TemplateInfo(LOC_UNKNOWN, &f);  // f's own
  info->params.append(T.var);
  // T is listed in f's own parameters but U, used in f's parameter type, is not. Once U is added
  // to an enclosing parameter list, no type variable is left over and the answer turns false.
  EXPECT_TRUE(f.hasTypeVarOutsideTemplateParams());
  auto* enclosing = new EnclosingParamList(nullptr);
  enclosing->params.append(U.var);
  info->enclosingParamLists.append(enclosing);
  EXPECT_FALSE(f.hasTypeVarOutsideTemplateParams());

  // A class instance is searched through its type arguments: Box<V>, Box<T>.
  auto boxOf = [&](Type* arg) {
    CompoundType* box = t.makeClass("Box");
    TemplateInfo* boxInfo = new TemplateInfo(LOC_UNKNOWN, box->typedefVar);
    boxInfo->arguments.append(new STemplateArgument);
    boxInfo->arguments.first()->assignType(arg);
    return t.typeOf(box);
  };
  // V appears only as the argument of Box<V> in the return type, so it is found only if the search
  // goes into class arguments. T is g's own parameter and does not count.
  Variable g(LOC_UNKNOWN, intern("g"), t.function(boxOf(V.type), {T.type}), DF_NONE);
  (new TemplateInfo(LOC_UNKNOWN, &g))->params.append(T.var);
  EXPECT_TRUE(g.hasTypeVarOutsideTemplateParams());
  g.type = t.makePointerType(CV_NONE, boxOf(T.type));
  EXPECT_FALSE(g.hasTypeVarOutsideTemplateParams());
}

}  // namespace
}  // namespace norba
