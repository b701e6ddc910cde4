/*
 * Runs the type matcher on hand-built types, with the concrete type on the left and the pattern on
 * the right, and checks both the answer and what the pattern's parameters end up bound to. The
 * fixture supplies a type factory, four type parameters and a few common types, and keeps alive
 * the syntax nodes those types point at. Bindings pile up inside a matcher, so the table-driven
 * tests build a new one per row, while the test of non-type arguments reuses one on purpose to see
 * a second occurrence checked against the first. The last tests cover the step limit, the internal
 * assertions and the trace output.
 */
#include "frontend/sema/type_matching.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/trace.h"
#include "sema_test_support.h"

namespace norba {
namespace {

using MM = MatchTypes::MatchMode;

// Members are initialised in the order they are declared, whatever the initialiser list says. The
// factory must therefore come first, t before constT, and intType before paramN, since the later
// ones are built from the earlier ones.
class TypeMatchingTest : public testing::Test {
 protected:
  // constT is made from the type variable of t itself, so a match against const T records its
  // result under the same name "T" as a match against plain T.
  TypeMatchingTest()
      : t(types, "T", 0), u(types, "U", 1), v(types, "V", 2), w(types, "W", 3),
        intType(types.simple(ST_INT)),
        constInt(types.simple(ST_INT, CV_CONST)),
        doubleType(types.simple(ST_DOUBLE)),
        constT(types.typeOf(t.typeVar.get(), CV_CONST)),
        paramN(LOC_UNKNOWN, intern("N"), intType, DF_TEMPL_PARAM) {}

  Type* ptr(Type* to) { return types.makePointerType(CV_NONE, to); }
  Type* ref(Type* to) { return types.makeReferenceType(to); }
  Type* array(Type* elt, int size) { return types.makeArrayType(elt, size); }
  // The return type is fixed at void, so two function types made here can differ in their
  // parameters alone.
  Type* fn(std::vector<Type*> params) { return types.function(types.simple(ST_VOID), params); }

  // The text of what `name` is bound to, or "" when it is unbound.
  static std::string binding(const MatchTypes& match, const char* name) {
    // The text is copied into the returned std::string before the temporary from toString() is
    // destroyed. Returning the raw pointer instead would leave it dangling.
    const STemplateArgument* arg = match.bindingByName(intern(name));
    return arg ? arg->toString().c_str() : "";
  }

  // A dependent-expression argument naming `var`; the expression is kept.
  STemplateArgument* depExprArgument(Variable* var) {
    auto* e = new E_variable(new PQ_name(LOC_UNKNOWN, var->name));
    // The variable is set by hand because no type checker runs here to resolve the name. The
    // matcher sees which parameter is meant through this pointer, so `var` has to outlive the
    // argument.
    e->var = var;
    expressions.emplace_back(e);
    auto* arg = new STemplateArgument;
    arg->assignDepExpr(e);
    return arg;
  }

  KeepingTypeFactory types;
  TypeParam t, u, v, w;
  Type* intType;
  Type* constInt;
  Type* doubleType;
  Type* constT;
  Variable paramN;
  // These three vectors own nodes that types and arguments refer to by plain pointer. Being
  // declared after the factory, they are destroyed before it, once the test body has finished with
  // the matchers.
  std::vector<std::unique_ptr<Expression>> expressions;
  std::vector<std::unique_ptr<DependentQType>> qualifiedNames;
  std::vector<std::unique_ptr<PQName>> names;
};

TEST_F(TypeMatchingTest, MatchesAndBindsByMode) {
  // T occurs twice in (T, T*). Against (int, int*) the first parameter binds T to int and the
  // pointee int then agrees; against (int, double*) the pointee double contradicts that binding.
  Type* fnParamsIntPtrInt = fn({intType, ptr(intType)});
  Type* fnParamsIntPtrDouble = fn({intType, ptr(doubleType)});
  Type* fnParamsTPtrT = fn({t.type, ptr(t.type)});
  // Row labels read "left : right". The binding is checked for failed matches too: a mismatch does
  // not undo what was bound before it, so the (int, double*) row still expects "int".
  struct Case {
    const char* what;
    MM mode;
    BaseType::EqFlags flags;
    Type* left;
    Type* right;
    bool matches;
    const char* boundT;  // "" for unbound
  };
  const BaseType::EqFlags none = BaseType::EF_EXACT;
  // Deduction changes how references and inner cv flags are treated. A plain int matches const T&
  // but not T&, and const int& against T& keeps the const, "int const", while against plain T it
  // is dropped as top-level, "int".
  const BaseType::EqFlags deduce = BaseType::EF_DEDUCTION;
  // For const int* the const sits below the pointer. Against T* it goes into the binding, "int
  // const"; against const T* the parameter already supplies it, leaving "int". The int* : const T*
  // rows show the modes parting: plain binding accepts the missing const, the unique and
  // isomorphic modes refuse it.
  const Case cases[] = {
      // Top-level cv flags are dropped from the binding, deeper ones kept
      // less those written on the parameter.
      {"const int : T", MM::MM_BIND, none, constInt, t.type, true, "int"},
      {"const int* : T*", MM::MM_BIND, none, ptr(constInt), ptr(t.type), true, "int const"},
      {"const int* : const T*", MM::MM_BIND, none, ptr(constInt), ptr(constT), true, "int"},
      {"int* : const T*", MM::MM_BIND, none, ptr(intType), ptr(constT), true, "int"},
      {"int* : const T* unique", MM::MM_BIND_UNIQUE, none, ptr(intType), ptr(constT), false, ""},
      {"int* : const T* iso", MM::MM_ISO, none, ptr(intType), ptr(constT), false, ""},
      {"int* : T", MM::MM_BIND, none, ptr(intType), t.type, true, "int *"},
      // A second occurrence matches the binding.
      {"(int, int*) : (T, T*)", MM::MM_BIND, none, fnParamsIntPtrInt, fnParamsTPtrT, true, "int"},
      {"(int, double*) : (T, T*)", MM::MM_BIND, none, fnParamsIntPtrDouble, fnParamsTPtrT, false,
       "int"},
      {"(int) : (T, T*)", MM::MM_BIND, none, fn({intType}), fnParamsTPtrT, false, ""},
      // Arrays compare elements only, and decay to pointers at the top.
      {"int[3] : int[5]", MM::MM_BIND, none, array(intType, 3), array(intType, 5), true, ""},
      {"int[3] : T*", MM::MM_BIND, none, array(intType, 3), ptr(t.type), true, "int"},
      {"int(*)[3] : int**", MM::MM_BIND, none, ptr(array(intType, 3)), ptr(ptr(intType)), false,
       ""},
      // References.
      {"int : const T&", MM::MM_BIND, deduce, intType, ref(constT), true, "int"},
      {"int : T&", MM::MM_BIND, deduce, intType, ref(t.type), false, ""},
      {"int* : T&", MM::MM_BIND, deduce, ptr(intType), ref(t.type), false, ""},
      {"const int& : T&", MM::MM_BIND, deduce, ref(constInt), ref(t.type), true, "int const"},
      {"const int& : T", MM::MM_BIND, deduce, ref(constInt), t.type, true, "int"},
      // Cv flags below the top: equal, or in deduction not fewer on the right.
      {"const int* : int*", MM::MM_BIND, none, ptr(constInt), ptr(intType), false, ""},
      {"int* : const int*", MM::MM_BIND, none, ptr(intType), ptr(constInt), false, ""},
      {"int* : const int* deduced", MM::MM_BIND, deduce, ptr(intType), ptr(constInt), true, ""},
      {"const int* : int* deduced", MM::MM_BIND, deduce, ptr(constInt), ptr(intType), false, ""},
      // The wildcard mode binds nothing and checks only the cv flags.
      {"int* : T wild", MM::MM_WILD, none, ptr(intType), t.type, true, ""},
      {"const double : T wild", MM::MM_WILD, none, types.simple(ST_DOUBLE, CV_CONST), t.type,
       true, ""},
      {"int : const T wild", MM::MM_WILD, none, intType, constT, false, ""},
      {"int* : T* wild", MM::MM_WILD, none, ptr(intType), ptr(t.type), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new matcher per row keeps T unbound at the start; a binding left from the previous row
    // would otherwise have to agree with this one.
    MatchTypes match(types, c.mode, c.flags);
    EXPECT_EQ(match.match_Type(c.left, c.right, 0), c.matches);
    EXPECT_EQ(binding(match, "T"), c.boundT);
  }
}

// In this mode both sides may hold parameters, and they must correspond one to one. (T, U) against
// (V, V) fails because V would have to stand for both T and U.
TEST_F(TypeMatchingTest, IsomorphismPairsParametersOneToOne) {
  struct Case {
    const char* what;
    Type* left;
    Type* right;
    bool matches;
  };
  // Qualified names compare their first parts and then name by name.
  auto qualified = [&](TypeParam& first, const char* name) {
    // The type made from q refers to it by pointer, so q is stored in the fixture. Its `rest` is
    // stored separately, so that both parts last as long as the type is used.
    auto* q = new DependentQType(first.typeVar.get());
    q->rest = new PQ_name(LOC_UNKNOWN, intern(name));
    qualifiedNames.emplace_back(q);
    names.emplace_back(q->rest);
    return types.typeOf(q);
  };
  // The cv flags have to agree at both occurrences. (T*, const T*) pairs with (V*, const V*), but
  // (T*, T*) does not, because the const appears on the right alone. A concrete int does not pair
  // with a parameter either.
  const Case cases[] = {
      {"T::type : V::type", qualified(t, "type"), qualified(v, "type"), true},
      {"T::type : V::other", qualified(t, "type"), qualified(v, "other"), false},
      {"(T, U) : (V, W)", fn({t.type, u.type}), fn({v.type, w.type}), true},
      {"(T, U) : (V, V)", fn({t.type, u.type}), fn({v.type, v.type}), false},
      {"(T*, const T*) : (V*, const V*)", fn({ptr(t.type), ptr(constT)}),
       fn({ptr(v.type), ptr(types.typeOf(v.typeVar.get(), CV_CONST))}), true},
      {"(T*, T*) : (V*, const V*)", fn({ptr(t.type), ptr(t.type)}),
       fn({ptr(v.type), ptr(types.typeOf(v.typeVar.get(), CV_CONST))}), false},
      {"int : V", intType, v.type, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchTypes match(types, MM::MM_ISO, BaseType::EF_EXACT);
    EXPECT_EQ(match.match_Type(c.left, c.right, 0), c.matches);
  }

  // The environment's type equivalence pairs the parameters of dependent
  // types.
  TestEnv env(types);
  EXPECT_TRUE(env.equivalentTypes(ptr(t.type), ptr(v.type)));
  // The same one-to-one rule holds through the environment: V cannot answer for T and U at once.
  EXPECT_FALSE(env.equivalentTypes(fn({t.type, u.type}), fn({v.type, v.type})));
  EXPECT_FALSE(env.equivalentTypes(ptr(t.type), ptr(intType)));

  // Under EF_TEMPLATE_MATCH a parameter of a template compares as itself.
  Variable owner(LOC_UNKNOWN, intern("f"), intType, DF_NONE);
  // sameT is a separate object from t, made with the same name and number and given the same
  // owner. It matches t, while u, which has another number and no owner set, does not.
  t.var->setParameterizedEntity(&owner);
  TypeParam sameT(types, "T", 0);
  sameT.var->setParameterizedEntity(&owner);
  MatchTypes equal(types, MM::MM_ISO, BaseType::EF_TEMPLATE_MATCH);
  EXPECT_TRUE(equal.match_Type(sameT.type, t.type, 0));
  EXPECT_FALSE(equal.match_Type(u.type, t.type, 0));
  // The parameters were compared as they stand, so even the successful match leaves nothing bound.
  EXPECT_EQ(equal.bindingCount(), 0);
}

TEST_F(TypeMatchingTest, ParameterThatCannotTakeItsCvFlagsDoesNotMatch) {
  // F is bound to a function type, which cannot be made const.
  TypeParam f(types, "F");
  Type* fnType = fn({});
  // The first parameter binds F to the function type. The second then asks for that type with
  // const added, which cannot be built, and the matcher must answer false instead of failing an
  // assertion. The binding from the first parameter remains.
  Type* left = fn({ptr(fnType), ptr(fnType)});
  Type* right = fn({ptr(f.type), ptr(types.typeOf(f.typeVar.get(), CV_CONST))});
  for (MM mode : {MM::MM_BIND, MM::MM_BIND_UNIQUE}) {
    MatchTypes match(types, mode, BaseType::EF_EXACT);
    EXPECT_FALSE(match.match_Type(left, right, 0));
    EXPECT_EQ(binding(match, "F"), "void ()()");
  }
}

TEST_F(TypeMatchingTest, ClassesAndPointersToMembers) {
  // The primary C<T> and its instantiations C<int> and C<double>.
  CompoundType* primary = types.makeClass("C");
  auto* primaryInfo = new TemplateInfo(LOC_UNKNOWN, primary->typedefVar);
  primaryInfo->params.append(t.var);
  // Makes a class with one type argument and registers it with the primary. The new TemplateInfo
  // is stored nowhere here, because constructing it with the typedef variable is what attaches it
  // to the class.
  auto instantiate = [&](Type* arg) {
    CompoundType* inst = types.makeClass("C");
    auto* info = new TemplateInfo(LOC_UNKNOWN, inst->typedefVar);
    info->arguments.append(typeArgument(arg));
    primaryInfo->addInstantiation(inst->typedefVar);
    return inst;
  };
  CompoundType* cOfInt = instantiate(intType);
  CompoundType* cOfDouble = instantiate(doubleType);
  // Stands for C<T> as a pattern, with T still open. Types made from it refer to this local
  // object, so it has to outlive the matches below.
  PseudoInstantiation cOfT(primary);
  cOfT.args.append(typeArgument(t.type));
  CompoundType* other = types.makeClass("D");

  struct Case {
    const char* what;
    Type* left;
    Type* right;
    bool matches;
    const char* boundT;
  };
  // C<int> against C<T> compares the argument lists and binds T to int. For pointers to members
  // the class counts as well as the pointee: int D::* and int C<int>::* share int but still do not
  // match.
  const Case cases[] = {
      {"C<int> : C<T>", types.typeOf(cOfInt), types.typeOf(&cOfT), true, "int"},
      {"C<int> : C<int>", types.typeOf(cOfInt), types.typeOf(cOfInt), true, ""},
      {"C<int> : C<double>", types.typeOf(cOfInt), types.typeOf(cOfDouble), false, ""},
      {"C<int> : D", types.typeOf(cOfInt), types.typeOf(other), false, ""},
      {"D : C<int>", types.typeOf(other), types.typeOf(cOfInt), false, ""},
      {"D : D", types.typeOf(other), types.typeOf(other), true, ""},
      {"int D::* : T D::*", types.makePointerToMemberType(other, CV_NONE, intType),
       types.makePointerToMemberType(other, CV_NONE, t.type), true, "int"},
      {"int D::* : int C<int>::*", types.makePointerToMemberType(other, CV_NONE, intType),
       types.makePointerToMemberType(cOfInt, CV_NONE, intType), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatchTypes match(types, MM::MM_BIND, BaseType::EF_EXACT);
    EXPECT_EQ(match.match_Type(c.left, c.right, 0), c.matches);
    EXPECT_EQ(binding(match, "T"), c.boundT);
  }
}

TEST_F(TypeMatchingTest, NonTypeArguments) {
  // The two patterns hold separate expression objects that name the same parameter N, which lets
  // the test tell recognition by variable from recognition by node.
  STemplateArgumentList three, four, pattern, wildPattern, dependent;
  three.append(intArgument(3));
  four.append(intArgument(4));
  pattern.append(depExprArgument(&paramN));
  wildPattern.append(depExprArgument(&paramN));
  Variable paramM(LOC_UNKNOWN, intern("M"), intType, DF_TEMPL_PARAM);
  dependent.append(depExprArgument(&paramM));

  MatchTypes match(types, MM::MM_BIND, BaseType::EF_EXACT);
  EXPECT_TRUE(match.matchArgLists(three, pattern, 0));
  EXPECT_EQ(binding(match, "N"), "/*int*/ 3");
  // The matcher still has N bound to 3 from the first call, so 3 is accepted again and 4 is
  // refused on the next line.
  EXPECT_TRUE(match.matchArgLists(three, pattern, 0));
  EXPECT_FALSE(match.matchArgLists(four, pattern, 0));
  EXPECT_FALSE(match.matchArgLists(three, four, 0));

  // An expression binds as itself and then must recur exactly.
  MatchTypes exprs(types, MM::MM_BIND, BaseType::EF_EXACT);
  EXPECT_TRUE(exprs.matchArgLists(dependent, pattern, 0));
  EXPECT_EQ(binding(exprs, "N"), "M");
  // N is already bound to the expression M. The second pattern reaches that binding through its
  // own expression node, and M recurs, so the match holds.
  EXPECT_TRUE(exprs.matchArgLists(dependent, wildPattern, 0));

  MatchTypes wild(types, MM::MM_WILD, BaseType::EF_EXACT);
  EXPECT_TRUE(wild.matchArgLists(dependent, pattern, 0));
  EXPECT_EQ(wild.bindingCount(), 0);

  // Lists of different lengths, and argument kinds that do not pair.
  STemplateArgumentList threeAndType, typeOnly;
  threeAndType.append(intArgument(3));
  threeAndType.append(typeArgument(intType));
  typeOnly.append(typeArgument(intType));
  EXPECT_FALSE(match.matchArgLists(threeAndType, three, 0));
  EXPECT_FALSE(match.matchArgLists(typeOnly, three, 0));
  EXPECT_FALSE(match.matchArgLists(three, typeOnly, 0));

  // The address forms are not supported.
  STemplateArgumentList address;
  // Matching an address argument throws even when the list is compared with itself; it is not
  // reported as a mismatch.
  auto* pointer = new STemplateArgument;
  pointer->assignPointer(&paramN);
  address.append(pointer);
  EXPECT_THROW(match.matchArgLists(address, address, 0), XUnimp);
}

TEST_F(TypeMatchingTest, StepLimitBoundsTheWholeTask) {
  // The count belongs to the matcher. One matcher makes exactly stepLimit successful calls and
  // fails on the next, while the new one at the end starts from zero.
  MatchTypes match(types, MM::MM_BIND, BaseType::EF_EXACT);
  // Each shallow call takes one step; the limit counts them all.
  for (int i = 0; i < MatchTypes::stepLimit; i++) ASSERT_TRUE(match.match_Type(intType, intType, 0));
  EXPECT_EQ(failedCondition([&] { match.match_Type(intType, intType, 0); }),
            "during type matching, recursion depth exceeded the limit " +
                std::to_string(MatchTypes::stepLimit));
  MatchTypes fresh(types, MM::MM_BIND, BaseType::EF_EXACT);
  EXPECT_TRUE(fresh.match_Type(intType, intType, 0));
}

TEST_F(TypeMatchingTest, InternalChecks) {
  MatchTypes exact(types, MM::MM_EXACT, BaseType::EF_EXACT);
  MatchTypes bind(types, MM::MM_BIND, BaseType::EF_EXACT);
  // The second bind is refused with an assertion before the matcher takes the argument, so the
  // test keeps ownership of it.
  std::unique_ptr<STemplateArgument> refused(typeArgument(intType));
  auto twice = [&] {
    bind.bindTypeParam(u.typeVar.get(), typeArgument(intType));
    bind.bindTypeParam(u.typeVar.get(), refused.get());
  };
  struct Case {
    const char* what;
    std::function<void()> action;
    const char* condition;
  };
  // The rows share two matchers and run in order. Binding U twice leaves U bound, which does no
  // harm as the rows after it do not look U up.
  const Case cases[] = {
      {"exact mode meets a parameter", [&] { exact.match_Type(intType, t.type, 0); },
       "illegal MatchTypes mode"},
      {"parameter on the left", [&] { bind.match_Type(t.type, intType, 0); },
       "MatchTypes: got a type variable on the left"},
      {"parameter on both sides", [&] { bind.match_Type(t.type, u.type, 0); },
       "MatchTypes: got a type variable on the left"},
      {"binding twice", twice, "attempted to re-bind var"},
      {"no type variable", [&] { bind.typeParamBinding(nullptr); }, "key"},
      {"type parameter as non-type", [&] { bind.paramBinding(t.var); },
       "!key->type->isTypeVariable()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failedCondition(c.action), c.condition);
  }
  // The other modes refuse a parameter on the left without failing.
  for (MM mode : {MM::MM_BIND_UNIQUE, MM::MM_WILD}) {
    MatchTypes match(types, mode, BaseType::EF_EXACT);
    EXPECT_FALSE(match.match_Type(t.type, intType, 0));
  }
}

TEST_F(TypeMatchingTest, TracesTopLevelMatchesAndBindings) {
  // Tracing is a global setting. It is switched off again before the comparison below, so a failed
  // expectation cannot leave it on for other tests.
  addTraceSystem("matchtype");
  testing::internal::CaptureStdout();
  {
    // The inner scope ends the matcher's life before the captured output is collected.
    MatchTypes match(types, MM::MM_BIND, BaseType::EF_EXACT);
    match.match_Type(ptr(constInt), ptr(t.type), 0);
    match.dumpBindings();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  traceRemoveSys("matchtype");
  // The binding line comes before the match line because the binding happens while the match is
  // still running, and the result is known only at the end. The dump lines carry no trace prefix.
  EXPECT_EQ(out,
            "%%% matchtype: bound T to int const\n"
            "%%% matchtype: match_Type[MM_BIND](int const *, T *) yields 1\n"
            "Bindings\n"
            "'T' \n"
            "STemplateArgument: int const\n"
            "Bindings end\n");
}

}  // namespace
}  // namespace norba
