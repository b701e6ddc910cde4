/*
 * Exercises the template information attached to variables and the template arguments it holds.
 * The fixture builds one primary template; its tests create members with integer arguments, fill
 * in further details, attach them to the primary or to a partial specialisation, and then ask for
 * kinds, names, lookups, walks and dumps. The other tests build arguments by value and run them
 * through tables of expected texts or comparison results. Broken preconditions are tested too: the
 * offending call runs in a lambda, and the text of the condition that failed is compared with the
 * expected one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/type_printing.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Template arguments by value, holding a type or an integer.
STemplateArgument typeArg(Type* type) {
  STemplateArgument a;
  a.assignType(type);
  return a;
}

STemplateArgument intArg(int i) {
  STemplateArgument a;
  a.assignInt(i);
  return a;
}

// Takes the offending call as a callable, so that it runs inside failedCondition and the test body
// only sees the resulting text. The expected strings repeat the checked conditions word for word,
// so rewording a check means changing the tests as well.
template <class Action>
std::string failure(Action action) {
  return failedCondition(action);
}

// A class template family: the primary C<T, N>, its variables and texts.
class TemplateFamily : public testing::Test {
 protected:
  TemplateFamily()
      : intType(types.simple(ST_INT)),
        paramT(types, "T"),
        primary(LOC_UNKNOWN, intern("C"), intType, DF_TYPEDEF),
        paramN(LOC_UNKNOWN, intern("N"), intType, DF_TEMPL_PARAM),
        primaryInfo(new TemplateInfo(LOC_UNKNOWN, &primary)) {
    // Matches the zero-based position of N in the parameter list: T is appended first and sits at
    // 0, N at 1.
    paramN.setParameterOrdinal(1);
    primaryInfo->params.append(paramT.var);
    primaryInfo->params.append(&paramN);
  }
  // Each variable takes its own information with it.
  ~TemplateFamily() override {
    // Runs before any field is destroyed, so the members go while the primary and the type factory
    // still exist. The primary is a plain field and is not in this list.
    for (Variable* v : made) delete v;
  }

  // A new family member with its own information holding `args`.
  Variable* member(std::initializer_list<int> args) {
    // Uses the same name and type as the primary. The new member has arguments but no parent and
    // no parameters; each test adds what it needs and attaches the member itself. An empty `args`
    // leaves the argument list empty, which one test relies on.
    Variable* v = new Variable(LOC_UNKNOWN, intern("C"), intType, DF_TYPEDEF);
    TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN, v);
    for (int a : args) {
      auto* arg = new STemplateArgument;
      arg->assignInt(a);
      ti->arguments.append(arg);
    }
    made.push_back(v);
    return v;
  }

  // Must stay the first field: intType and paramT are made from it during construction, and fields
  // are initialised in declaration order. It is also destroyed last, after the variables that use
  // its types.
  KeepingTypeFactory types;
  Type* intType;
  TypeParam paramT;
  Variable primary;
  Variable paramN;
  // Not deleted here, because it belongs to `primary`, which receives it when the information is
  // constructed.
  TemplateInfo* primaryInfo;
  // What member() has created, kept for the destructor to delete.
  std::vector<Variable*> made;
};

// The kind follows from what an information object holds and how it was attached. Without a parent
// but with parameters it is a primary; the add calls make a variable a specialisation or an
// instantiation.
TEST_F(TemplateFamily, KindsOfPrimarySpecialisationAndInstantiation) {
  EXPECT_EQ(primaryInfo->templateKind(), TK_PRIMARY);
  EXPECT_TRUE(primary.isTemplate());
  EXPECT_EQ(primaryInfo->var, &primary);

  Variable* specialization = member({1});
  primaryInfo->addSpecialization(specialization);
  TemplateInfo* specInfo = specialization->templateInfo();
  EXPECT_EQ(specInfo->templateKind(), TK_SPECIALIZATION);
  EXPECT_TRUE(specInfo->isCompleteSpec());
  EXPECT_FALSE(specInfo->isPartialSpec());

  Variable* partial = member({2});
  // Having a parameter of its own is what makes this specialisation partial. The one with argument
  // 1 above has none and is therefore complete.
  partial->ownTemplateInfo()->params.append(paramT.var);
  primaryInfo->addSpecialization(partial);
  EXPECT_TRUE(partial->templateInfo()->isPartialSpec());
  EXPECT_FALSE(partial->templateInfo()->isCompleteSpec());

  Variable* fromPartial = member({5});
  // An instantiation of a partial specialisation has two argument lists: 5 is meant for the
  // partial specialisation, 7 for the primary. argumentsForPrimary must return the second list
  // itself, hence the comparison of addresses below.
  auto* primaryArg = new STemplateArgument;
  primaryArg->assignInt(7);
  fromPartial->ownTemplateInfo()->primaryArguments.append(primaryArg);
  partial->templateInfo()->addInstantiation(fromPartial);
  TemplateInfo* instInfo = fromPartial->templateInfo();
  EXPECT_EQ(instInfo->templateKind(), TK_INSTANTIATION);
  EXPECT_TRUE(instInfo->isInstantiationOfPartialSpec());
  EXPECT_EQ(&instInfo->argumentsForPrimary(), &instInfo->primaryArguments);
  // The direct parent is the partial specialisation, so the primary is found two levels up.
  EXPECT_EQ(instInfo->getPrimaryC(), primaryInfo);
  EXPECT_TRUE(fromPartial->isInstantiation());
  // The name chains the partial specialisation's argument 2 with the instantiation's own 5. The 7
  // meant for the primary does not appear.
  EXPECT_STREQ(instInfo->templateName().c_str(), "::C</*int*/ 2></*int*/ 5>");

  // This child already has a parent as well, yet the reported condition is the one about
  // duplicates, so that check comes first.
  EXPECT_EQ(failure([&] { partial->templateInfo()->addInstantiation(fromPartial); }),
            "!children.contains(elt)");
  // Setting the parent by hand leaves the variable out of the primary's list. The duplicate check
  // then passes and the check for an existing parent is reached.
  Variable* other = member({6});
  other->ownTemplateInfo()->instantiationOf = &primary;
  EXPECT_EQ(failure([&] { primaryInfo->addInstantiation(other); }), "!parent");
}

// templateKind refuses to classify contradictory states: no parent and no parameters, or a parent
// but no arguments.
TEST_F(TemplateFamily, InconsistentInformationFailsItsChecks) {
  Variable bare(LOC_UNKNOWN, intern("D"), intType, DF_TYPEDEF);
  TemplateInfo empty(LOC_UNKNOWN, &bare);
  EXPECT_EQ(failure([&] { empty.templateKind(); }), "hasMainOrInheritedParameters()");
  Variable* inst = member({});
  inst->ownTemplateInfo()->instantiationOf = &primary;
  EXPECT_EQ(failure([&] { inst->templateInfo()->templateKind(); }), "arguments.isNotEmpty()");
  // `empty` lives on the stack, while a variable takes its information with it when it is
  // destroyed. Detaching it here keeps `bare` from deleting a local object.
  bare.attachTemplateInfo(nullptr);
}

// The conversion has to move the variable between the primary's two lists, not just change its
// kind. Its argument 4 stays, so the name still shows it.
TEST_F(TemplateFamily, InstantiationTurnsIntoExplicitSpecialisation) {
  Variable* inst = member({4});
  primaryInfo->addInstantiation(inst);
  inst->ownTemplateInfo()->turnIntoExplicitSpecialization();
  EXPECT_TRUE(inst->templateInfo()->isCompleteSpec());
  EXPECT_FALSE(primaryInfo->instantiations.contains(inst));
  EXPECT_TRUE(primaryInfo->specializations.contains(inst));
  EXPECT_STREQ(inst->templateInfo()->templateName().c_str(), "::C</*int*/ 4>");
}

// The whole argument list has to match. {2} and {2, 3} share a prefix but find different members,
// and {2, 3, 4} finds nothing although {2, 3} exists. A failed lookup, including one with no
// arguments, gives a null pointer.
TEST_F(TemplateFamily, FindsTheSpecialisationWithEqualArguments) {
  Variable* one = member({1});
  Variable* two = member({2});
  Variable* twoThree = member({2, 3});
  primaryInfo->addSpecialization(one);
  primaryInfo->addSpecialization(two);
  primaryInfo->addSpecialization(twoThree);

  auto find = [&](std::initializer_list<int> values) {
    STemplateArgumentList args;
    for (int v : values) {
      args.append(new STemplateArgument);
      // Fills in the argument just appended, which is at index count() - 1.
      args.nth(args.count() - 1)->assignInt(v);
    }
    return primaryInfo->findSpecialization(types, args);
  };
  EXPECT_EQ(find({2}), two);
  EXPECT_EQ(find({2, 3}), twoThree);
  EXPECT_EQ(find({3}), nullptr);
  EXPECT_EQ(find({}), nullptr);
  EXPECT_EQ(find({2, 3, 4}), nullptr);
}

TEST_F(TemplateFamily, ParameterTexts) {
  // A null name makes the parameter anonymous, so each text shows a placeholder comment where the
  // name would be.
  TypeParam anonymous(types, nullptr, 2);
  primaryInfo->params.append(anonymous.var);
  EXPECT_STREQ(primaryInfo->paramNamesToString().c_str(), "<T, N, /*anon*/>");
  EXPECT_STREQ(primaryInfo->templateName().c_str(), "::C<T, N, /*anon*/>");
  EXPECT_STREQ(primaryInfo->paramsToString().c_str(),
               "template <class T, int N, class /*anon*/>");

  // The variable is called T but its type is the parameter U. The text must point out this
  // mismatch rather than silently choose one of the names.
  TypeParam otherName(types, "U");
  Variable renamed(LOC_UNKNOWN, intern("T"), otherName.type, DF_TYPEDEF | DF_TEMPL_PARAM);
  TemplateParamList list;
  list.params.append(&renamed);
  EXPECT_STREQ(paramsToString(list).c_str(), "template <class T /* but type name is U! */>");
}

TEST(STemplateArgument, TextsOfEveryKind) {
  KeepingTypeFactory types;
  Type* intType = types.simple(ST_INT);
  CompoundType* classC = types.makeClass("C");
  Variable* member = types.addMember(classC, "x", intType);
  member->scope = classC;
  Variable global(LOC_UNKNOWN, intern("g"), intType, DF_NONE);
  E_intLit dependent(intern("N1"));

  // Slot k corresponds to texts[k]. Slot 0 is left as constructed and so also shows that a new
  // argument starts as STA_NONE.
  STemplateArgument args[8];
  args[1].assignType(intType);
  args[2].assignInt(3);
  args[3].assignReference(&global);
  args[4].assignPointer(&global);
  args[5].assignMember(member);
  args[6].assignDepExpr(&dependent);
  args[7].kind = STemplateArgument::STA_TEMPLATE;
  const char* texts[] = {"STA_NONE",   "int",           "/*int*/ 3", "/*ref*/ g",
                         "/*ptr*/ &g", "/*member*/ &C::x", "N1",       "template (?)"};
  for (int k = 0; k < 8; k++) EXPECT_STREQ(args[k].toString().c_str(), texts[k]) << k;

  // An argument without a kind is an error here, not a plain "no". The value accessors are just as
  // strict and fail when asked for a value of another kind.
  EXPECT_EQ(failure([&] { args[0].isNonType(); }), "illegal STemplateArgument kind");
  EXPECT_TRUE(args[6].isNonType());
  EXPECT_FALSE(args[1].isNonType());
  EXPECT_EQ(failure([&] { args[1].exprValue(); }), "kind==STA_DEPEXPR");
  EXPECT_EQ(failure([&] { args[2].typeValue(); }), "kind==STA_TYPE");
  STemplateArgument bad;
  // 42 is none of the kinds tested above, so toString has to reject it instead of printing
  // something.
  bad.kind = 42;
  EXPECT_EQ(failure([&] { bad.toString(); }), "bad kind");

  // The parameter is an indentation level of two spaces each: 2 gives four spaces, and the default
  // gives none.
  testing::internal::CaptureStdout();
  args[2].debugPrint(2);
  args[1].debugPrint();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "    STemplateArgument: /*int*/ 3\nSTemplateArgument: int\n");
}

TEST(STemplateArgument, ListsCopyAndPrint) {
  KeepingTypeFactory types;
  STemplateArgumentList list;
  EXPECT_STREQ(templateArgsToString(list).c_str(), "<>");
  STemplateArgument type;
  type.assignType(types.simple(ST_INT));
  STemplateArgument three;
  three.assignInt(3);
  list.append(new STemplateArgument(type));
  list.append(new STemplateArgument(three));
  EXPECT_STREQ(templateArgsToString(list).c_str(), "<int, /*int*/ 3>");

  STemplateArgumentList copy;
  // The copy is deep: its elements are new objects with equal values. The destination must be
  // empty, so repeating the call on the filled list fails instead of appending.
  copyArgumentList(copy, list);
  EXPECT_NE(copy.first(), list.first());
  EXPECT_EQ(copy.nth(1)->intValue(), 3);
  EXPECT_EQ(failure([&] { copyArgumentList(copy, list); }), "dest.isEmpty()");
}

// Equality and dependence of arguments; a type parameter T stands in for a
// dependent type.
TEST(STemplateArgument, EqualityAndDependence) {
  KeepingTypeFactory types;
  TypeParam t(types, "T");
  Type* intType = types.simple(ST_INT);
  Type* otherInt = types.simple(ST_INT);
  Type* constInt = types.simple(ST_INT, CV_CONST);
  Type* dependent = types.simple(ST_DEPENDENT);
  Type* pointerToT = types.makePointerType(CV_NONE, t.type);
  Variable g(LOC_UNKNOWN, intern("g"), intType, DF_NONE);
  Variable h(LOC_UNKNOWN, intern("h"), intType, DF_NONE);
  E_intLit expr(intern("1"));

  auto ptrArg = [](Variable* v) {
    STemplateArgument a;
    a.assignPointer(v);
    return a;
  };
  auto refArg = [](Variable* v) {
    STemplateArgument a;
    a.assignReference(v);
    return a;
  };
  STemplateArgument depExpr;
  depExpr.assignDepExpr(&expr);

  struct EqualityCase {
    STemplateArgument left, right;
    bool equal;
  };
  const EqualityCase equalities[] = {
      {typeArg(intType), typeArg(otherInt), true},  // distinct but equal objects
      {typeArg(intType), typeArg(constInt), false},
      {intArg(3), intArg(3), true},
      {intArg(3), intArg(4), false},
      {ptrArg(&g), ptrArg(&g), true},
      {ptrArg(&g), ptrArg(&h), false},
      {ptrArg(&g), refArg(&g), false},  // kinds differ
      {intArg(0), typeArg(intType), false},
  };
  for (const EqualityCase& c : equalities) {
    EXPECT_EQ(c.left.equals(c.right), c.equal) << c.left.toString() << " vs " << c.right.toString();
  }

  // Neither answer implies the other. The ST_DEPENDENT type is dependent but does not count as
  // containing a dependent type, while T and T * contain one without being dependent themselves.
  // Only the dependent expression is both.
  struct DependenceCase {
    STemplateArgument arg;
    bool isDependent, containsDependent;
  };
  const DependenceCase dependences[] = {
      {typeArg(intType), false, false},
      {typeArg(dependent), true, false},  // a simple type, not a dependent atomic one
      {typeArg(t.type), false, true},
      {typeArg(pointerToT), false, true},
      {depExpr, true, true},
      {intArg(1), false, false},
  };
  for (const DependenceCase& c : dependences) {
    EXPECT_EQ(c.arg.isDependent(), c.isDependent) << c.arg.toString();
    EXPECT_EQ(c.arg.containsDependent(), c.containsDependent) << c.arg.toString();
  }

  STemplateArgumentList list;
  list.append(new STemplateArgument(typeArg(intType)));
  EXPECT_FALSE(hasDependentArgList(list));
  // One such argument is enough for the list. T * on its own answers false to isDependent, so the
  // list test must look for contained dependent types.
  list.append(new STemplateArgument(typeArg(pointerToT)));
  EXPECT_TRUE(hasDependentArgList(list));
}

STemplateArgument pointerArgument(Variable* v) {
  STemplateArgument a;
  a.assignPointer(v);
  return a;
}

// Equivalence treats dependent types as equal when their patterns are
// isomorphic; everything else compares as equals does.
TEST(STemplateArgument, EquivalenceOfArgumentsAndLists) {
  KeepingTypeFactory types;
  TypeParam t(types, "T");
  TypeParam u(types, "U", 1);
  Type* intType = types.simple(ST_INT);
  Type* pointerToT = types.makePointerType(CV_NONE, t.type);
  Type* pointerToU = types.makePointerType(CV_NONE, u.type);
  Type* pointerToInt = types.makePointerType(CV_NONE, intType);
  Variable g(LOC_UNKNOWN, intern("g"), intType, DF_NONE);

  // T * against int * is tried in both orders and fails in both: equivalence does not let a
  // parameter stand for a concrete type, unlike the specificity comparison in the next test.
  struct Case {
    STemplateArgument left, right;
    bool equivalent;
  };
  const Case cases[] = {
      {typeArg(intType), typeArg(types.simple(ST_INT)), true},
      {typeArg(intType), typeArg(types.simple(ST_INT, CV_CONST)), false},
      {typeArg(pointerToT), typeArg(pointerToU), true},  // renamed parameter
      {typeArg(pointerToT), typeArg(pointerToInt), false},
      {typeArg(pointerToInt), typeArg(pointerToT), false},
      {intArg(3), intArg(3), true},
      {intArg(3), typeArg(intType), false},
      {pointerArgument(&g), pointerArgument(&g), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.left.isEquivalent(types, c.right), c.equivalent)
        << c.left.toString() << " vs " << c.right.toString();
  }

  // The lists become {1, T *}, {1, U *} and {1}. The short one is a prefix of the others, so
  // comparing only the common part would wrongly report equality; it is passed on either side to
  // cover both directions.
  STemplateArgumentList withT, withU, shorter;
  for (STemplateArgumentList* list : {&withT, &withU, &shorter}) {
    list->append(new STemplateArgument(intArg(1)));
  }
  withT.append(new STemplateArgument(typeArg(pointerToT)));
  withU.append(new STemplateArgument(typeArg(pointerToU)));
  EXPECT_TRUE(equalArgumentLists(types, withT, withU));
  EXPECT_FALSE(equalArgumentLists(types, withT, shorter));
  EXPECT_FALSE(equalArgumentLists(types, shorter, withT));
  STemplateArgumentList none;
  EXPECT_TRUE(equalArgumentLists(types, none, STemplateArgumentList()));
}

TEST(STemplateArgument, SpecificityOfTwoArguments) {
  KeepingTypeFactory types;
  TypeParam t(types, "T");
  TypeParam u(types, "U", 1);
  Type* intType = types.simple(ST_INT);
  Type* pointerToT = types.makePointerType(CV_NONE, t.type);
  Type* pointerToInt = types.makePointerType(CV_NONE, intType);
  Type* constT = types.typeOf(t.typeVar.get(), CV_CONST);
  Variable g(LOC_UNKNOWN, intern("g"), intType, DF_NONE);
  Variable h(LOC_UNKNOWN, intern("h"), intType, DF_NONE);

  // The results read like matching in both directions. T * covers int * but not the reverse, so
  // int * is more specific; T and U cover each other and are equal; int and char cover neither way
  // and are incomparable. Integers and variables have no patterns, so they are either equal or
  // incomparable.
  struct Case {
    STemplateArgument left, right;
    STemplateArgsCmp result;
  };
  const Case cases[] = {
      {typeArg(pointerToT), typeArg(pointerToInt), STAC_RIGHT_MORE_SPEC},
      {typeArg(pointerToInt), typeArg(pointerToT), STAC_LEFT_MORE_SPEC},
      {typeArg(pointerToInt), typeArg(pointerToInt), STAC_EQUAL},
      {typeArg(t.type), typeArg(u.type), STAC_EQUAL},
      {typeArg(t.type), typeArg(pointerToT), STAC_RIGHT_MORE_SPEC},
      {typeArg(intType), typeArg(types.simple(ST_CHAR)), STAC_INCOMPARABLE},
      // The parameter's const must be on the other side below a pointer.
      {typeArg(pointerToInt), typeArg(types.makePointerType(CV_NONE, constT)),
       STAC_INCOMPARABLE},
      {intArg(1), intArg(2), STAC_INCOMPARABLE},
      {intArg(2), intArg(2), STAC_EQUAL},
      {pointerArgument(&g), pointerArgument(&g), STAC_EQUAL},
      {pointerArgument(&g), pointerArgument(&h), STAC_INCOMPARABLE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareSTemplateArgs(types, &c.left, &c.right), c.result)
        << c.left.toString() << " vs " << c.right.toString();
  }

  E_intLit expr(intern("1"));
  STemplateArgument depExpr, none, templ;
  depExpr.assignDepExpr(&expr);
  templ.kind = STemplateArgument::STA_TEMPLATE;
  const STemplateArgument one = intArg(1);
  const STemplateArgument type = typeArg(intType);
  // The first row fails because the kinds differ. The others pass the same argument twice, so they
  // get past that check and reach the failure for their own kind.
  struct Failure {
    const STemplateArgument *left, *right;
    const char* condition;
  };
  const Failure failures[] = {
      {&one, &type, "larg->kind == rarg->kind"},
      {&none, &none, "STA_NONE TemplateArgument kind"},
      {&templ, &templ, "STA_TEMPLATE TemplateArgument kind; not implemented"},
      {&depExpr, &depExpr, "illegal TemplateArgument kind"},
  };
  for (const Failure& f : failures) {
    EXPECT_EQ(failure([&] { compareSTemplateArgs(types, f.left, f.right); }), f.condition);
  }
}

// Records what a walk offers; refuses to enter the arguments it is told to.
class RecordingVisitor : public TypeVisitor {
 public:
  // Returning true lets the walk continue into the parts of the type, so a pointer is followed by
  // the type it points to.
  bool visitType(Type* type) override {
    seen.push_back("type " + std::string(type->toString().c_str()));
    return true;
  }
  bool visitAtomicType(AtomicType* atomic) override {
    seen.push_back("atomic " + std::string(atomic->toString().c_str()));
    return true;
  }
  // Records before answering, so a refused argument still shows up in `seen`.
  bool enterTemplateArgument(const STemplateArgument& arg) override {
    seen.push_back("arg " + std::string(arg.toString().c_str()));
    return enterArguments;
  }

  bool enterArguments = true;
  // Entries in the order of the walk, which the test compares as a whole.
  std::vector<std::string> seen;
};

TEST_F(TemplateFamily, ArgumentsAreWalkedAndSearchedForVariables) {
  Variable* inst = member({3});
  TemplateInfo* info = inst->ownTemplateInfo();
  EXPECT_FALSE(info->argumentsContainVariables());
  auto* pointerToT = new STemplateArgument;
  pointerToT->assignType(types.makePointerType(CV_NONE, paramT.type));
  info->arguments.append(pointerToT);
  EXPECT_TRUE(info->argumentsContainVariables());
  EXPECT_TRUE(info->hasDependentArgs());

  RecordingVisitor walk;
  info->traverseArguments(walk);
  // The integer argument contributes only its own entry, as there is no type below it. T * leads
  // on to the pointer type, the parameter type and finally its atomic type.
  const std::vector<std::string> entered = {"arg /*int*/ 3", "arg T *", "type T *", "type T",
                                            "atomic T"};
  EXPECT_EQ(walk.seen, entered);

  RecordingVisitor refusing;
  // Refusing skips what lies below an argument but does not end the walk: the second argument is
  // still offered after the first was refused.
  refusing.enterArguments = false;
  info->traverseArguments(refusing);
  const std::vector<std::string> offered = {"arg /*int*/ 3", "arg T *"};
  EXPECT_EQ(refusing.seen, offered);
}

// The whole dump is compared, so indentation and empty sections count. The instantiation is
// printed as a nested block, indented further; it has no parameters and shows `template <>`, while
// the primary has no arguments and leaves that section empty.
TEST_F(TemplateFamily, DebugPrintShowsTheFamily) {
  Variable* inst = member({4});
  primaryInfo->addInstantiation(inst);
  testing::internal::CaptureStdout();
  primaryInfo->debugPrint();
  const std::string dump = testing::internal::GetCapturedStdout();
  const std::string expected =
      "TemplateInfo for C {\n"
      "  params: template <class T, int N>\n"
      "  arguments:\n"
      "  instantiations:\n"
      "    int\n"
      "    TemplateInfo for C {\n"
      "      params: template <>\n"
      "      arguments:\n"
      "        STemplateArgument: /*int*/ 4\n"
      "      instantiations:\n"
      "      partial instantiations:\n"
      "    }\n"
      "  partial instantiations:\n"
      "}\n";
  EXPECT_EQ(dump, expected);
}

}  // namespace
}  // namespace norba
