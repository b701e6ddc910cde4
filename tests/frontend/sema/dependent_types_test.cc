/*
 * Tests the types that stand for something unknown until a template is instantiated: type
 * variables, a class template applied to dependent arguments, and names qualified by a type
 * variable. The first tests build such types by hand, without parsing a source, and check their
 * kinds, their texts, the order in which a visitor walks them and what they own. The later ones
 * add a TemplateInfo to a class and check the type a template has inside its own definition, in
 * both directions: building it from the class and recognising it from an argument list. The
 * fixtures create their types through a factory member that the other members are built from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/types/type_printing.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Records the atomic types and arguments a walk offers.
class RecordingVisitor : public TypeVisitor {
 public:
  // The node is recorded before it is compared, so the one at which the walk stops still appears
  // in seen. Returning false keeps the walk out of that node's parts; with stopAt left null the
  // answer is true for any real node.
  bool visitAtomicType(AtomicType* atomic) override {
    seen.push_back(atomic->toString().c_str());
    return atomic != stopAt;
  }
  // The prefix tells an argument from the type inside it, which the walk offers next: T as an
  // argument is seen as "arg T" and then as "T".
  bool enterTemplateArgument(const STemplateArgument& arg) override {
    seen.push_back(std::string("arg ") + arg.toString().c_str());
    return true;
  }

  AtomicType* stopAt = nullptr;
  std::vector<std::string> seen;
};

class DependentTypesTest : public testing::Test {
 protected:
  DependentTypesTest() : t(types, "T"), box(types.makeClass("C")) {}

  // Declared first because members are constructed in this order and both t and box are made from
  // the factory; it is likewise destroyed after them.
  KeepingTypeFactory types;
  TypeParam t;
  CompoundType* box;
};

TEST_F(DependentTypesTest, KindsAndSizes) {
  PseudoInstantiation pseudo(box);
  DependentQType qualified(t.typeVar.get());
  struct Case {
    AtomicType* atomic;
    AtomicType::Tag tag;
  };
  const Case cases[] = {{t.typeVar.get(), AtomicType::T_TYPEVAR},
                        {&pseudo, AtomicType::T_PSEUDOINSTANTIATION},
                        {&qualified, AtomicType::T_DEPENDENTQTYPE}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.atomic->getTag(), c.tag);
    EXPECT_TRUE(c.atomic->isNamedAtomicType());
    // The real size is unknown before instantiation, and all three kinds answer with the fixed
    // value 4.
    EXPECT_EQ(c.atomic->reprSize(), 4);
  }
  EXPECT_EQ(t.type->asTypeVariableC(), t.typeVar.get());
  EXPECT_EQ(types.typeOf(&pseudo)->asPseudoInstantiationC(), &pseudo);
  EXPECT_EQ(qualified.asDependentQTypeC(), &qualified);
  // A downcast to the wrong kind fails a checked condition, whose text failedCondition returns.
  EXPECT_EQ(failedCondition([&] { pseudo.asTypeVariableC(); }), "isTypeVariable()");
  // A pseudo-instantiation goes by the name of its primary, whereas a qualified dependent type has
  // no single name and leaves the field null.
  EXPECT_EQ(pseudo.name, box->name);
  EXPECT_EQ(qualified.name, nullptr);
}

TEST_F(DependentTypesTest, Texts) {
  TypeParam nameless(types, nullptr);
  PseudoInstantiation pseudo(box);
  pseudo.args.append(typeArgument(t.type));
  pseudo.args.append(intArgument(3));
  DependentQType qualified(t.typeVar.get());
  qualified.rest = new PQ_name(LOC_UNKNOWN, intern("type"));
  // The qualified type refers to the name without freeing it, so the test keeps the ownership
  // here.
  std::unique_ptr<PQName> rest(qualified.rest);

  struct Case {
    const AtomicType* atomic;
    const char* cText;
    const char* mlText;
  };
  const Case cases[] = {
      {t.typeVar.get(), "T", "typevar-'T'"},
      {nameless.typeVar.get(), "/*anon*/", "typevar-''"},
      {&pseudo, "C<T, /*int*/ 3>", "psuedoinstantiation-'C'<T, /*int*/ 3>"},
      {&qualified, "T::type", "dependentqtype-T::type"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.atomic->toCString().c_str(), c.cText);
    EXPECT_STREQ(c.atomic->toMLString().c_str(), c.mlText);
  }

  // The C texts refuse while the syntax printer prints types; so does the ML
  // text of the qualified type, which holds the C text.
  TypePrintSwitches::typePrintingEnabled = false;
  // The switch is static and thus shared by everything in the process. Results are therefore
  // gathered while it is off and compared after it is on again, which keeps the refusing stretch
  // down to the calls under test.
  std::vector<std::string> refused;
  for (const Case& c : cases) refused.push_back(failedCondition([&] { c.atomic->toCString(); }));
  const std::string mlOfTypeVariable = t.typeVar->toMLString().c_str();
  const std::string mlOfQualified = failedCondition([&] { qualified.toMLString(); });
  TypePrintSwitches::typePrintingEnabled = true;
  for (const std::string& r : refused) EXPECT_EQ(r, "suspended during TypePrinterC::print");
  EXPECT_EQ(mlOfTypeVariable, "typevar-'T'");
  EXPECT_EQ(mlOfQualified, "suspended during TypePrinterC::print");
}

TEST_F(DependentTypesTest, TypeVariablesBelongToTheirTemplate) {
  EXPECT_FALSE(t.typeVar->belongsToTemplate());
  t.var->setParameterizedEntity(box->typedefVar);
  EXPECT_TRUE(t.typeVar->belongsToTemplate());
  // Made from a name alone, this type variable has no parameter variable tied to a template, and
  // the question must still be answered with false.
  TypeVariable bare(intern("U"));
  EXPECT_FALSE(bare.belongsToTemplate());
}

TEST_F(DependentTypesTest, PseudoInstantiationWalksPrimaryThenArguments) {
  PseudoInstantiation pseudo(box);
  pseudo.args.append(typeArgument(t.type));
  pseudo.args.append(intArgument(3));
  RecordingVisitor walk;
  pseudo.traverse(walk);
  // Order matters here: the type itself, its primary, then the arguments, with T followed by its
  // atomic type. The integer 3 contains no type, so nothing comes after it.
  const std::vector<std::string> all = {"C<T, /*int*/ 3>", "class C", "arg T", "T",
                                        "arg /*int*/ 3"};
  EXPECT_EQ(walk.seen, all);

  RecordingVisitor stopped;
  stopped.stopAt = &pseudo;
  pseudo.traverse(stopped);
  EXPECT_EQ(stopped.seen, std::vector<std::string>{"C<T, /*int*/ 3>"});
}

TEST_F(DependentTypesTest, DependentQTypeWalksTheArgumentsAlongItsName) {
  // T::A<int>::B<3>, the checked arguments set on the qualifier and the last
  // name.
  auto* last = new PQ_template(LOC_UNKNOWN, intern("B"), nullptr);
  // The two sargs lists are filled by hand, since no checker runs here; the argument lists passed
  // to the constructors stay null.
  last->sargs.append(intArgument(3));
  auto* qualifier = new PQ_qualifier(LOC_UNKNOWN, intern("A"), nullptr, last);
  qualifier->sargs.append(typeArgument(types.simple(ST_INT)));
  std::unique_ptr<PQName> rest(qualifier);
  DependentQType qualified(t.typeVar.get());
  qualified.rest = qualifier;

  RecordingVisitor walk;
  qualified.traverse(walk);
  // The walk reaches int through the qualifier and 3 through the last name, although the text of
  // the whole type, T::A::B, shows neither of them.
  const std::vector<std::string> all = {"T::A::B", "T", "arg int", "int", "arg /*int*/ 3"};
  EXPECT_EQ(walk.seen, all);
}

TEST_F(DependentTypesTest, PseudoInstantiationOwnsItsArgumentsOnly) {
  // The baseline is taken with the fixture's own types already alive. Were the primary deleted
  // along with the pseudo-instantiation, the count would end below it, and the class could not be
  // printed afterwards.
  const int atomicsBefore = AtomicType::nodeCounts.live;
  auto* pseudo = new PseudoInstantiation(box);
  pseudo->args.append(typeArgument(t.type));
  pseudo->args.append(intArgument(3));
  delete pseudo;
  EXPECT_EQ(AtomicType::nodeCounts.live, atomicsBefore);
  EXPECT_STREQ(box->toCString().c_str(), "class C");
}

// The class template C<class T, int N> with its information.
class ClassTemplateTest : public testing::Test {
 protected:
  ClassTemplateTest()
      : t(types, "T"),
        primary(types.makeClass("C")),
        n(LOC_UNKNOWN, intern("N"), types.simple(ST_INT), DF_TEMPL_PARAM),
        info(new TemplateInfo(LOC_UNKNOWN, primary->typedefVar)),
        refToN(new PQ_name(LOC_UNKNOWN, intern("N"))),
        other(types.makeClass("D")) {
    // Ordinals count from zero, so N as the second parameter gets 1.
    n.setParameterOrdinal(1);
    // Parameters are appended in the order T, N, which is the order an argument list is later
    // matched against.
    for (Variable* p : {t.var, &n}) {
      p->setParameterizedEntity(primary->typedefVar);
      info->params.append(p);
    }
    // Nothing resolves names in this fixture, so the reference is tied to its variable by hand.
    refToN.var = &n;
  }

  STemplateArgument* refArgument(E_variable* ref) {
    auto* arg = new STemplateArgument;
    arg->assignDepExpr(ref);
    return arg;
  }

  KeepingTypeFactory types;
  TypeParam t;
  CompoundType* primary;
  Variable n;
  TemplateInfo* info;  // the class's
  E_variable refToN;
  CompoundType* other;  // a class that is no template
};

TEST_F(ClassTemplateTest, SelfTypeOfThePrimaryNamesItsOwnParameters) {
  Type* self = makeSelfPseudoInstantiation(types, primary, CV_CONST);
  ASSERT_TRUE(self->isPseudoInstantiation());
  EXPECT_EQ(self->getCVFlags(), CV_CONST);
  PseudoInstantiation* pi = self->asPseudoInstantiationC();
  EXPECT_EQ(pi->primary, primary);
  EXPECT_STREQ(pi->toCString().c_str(), "C<T, N>");
  ASSERT_EQ(pi->args.count(), 2);
  EXPECT_EQ(pi->args.nth(0)->typeValue(), t.type);
  // The expression naming N was made for this self type, and the test takes it over to free it.
  std::unique_ptr<Expression> ref(pi->args.nth(1)->exprValue());
  ASSERT_TRUE(ref->isE_variable());
  EXPECT_EQ(ref->asE_variable()->var, &n);
  // The round trip: the arguments just built must be recognised by the template they came from.
  EXPECT_TRUE(info->matchesPseudoInstantiation(types, primary, pi->args));
}

TEST_F(ClassTemplateTest, SelfTypeOfAPartialSpecialisationTakesItsArguments) {
  CompoundType* partial = types.makeClass("C");
  auto* partialInfo = new TemplateInfo(LOC_UNKNOWN, partial->typedefVar);
  partialInfo->params.append(t.var);
  // The class stands for C<T *, 3>, so its self type has to show these arguments and not the
  // parameter T, while still pointing to the primary.
  partialInfo->arguments.append(typeArgument(types.makePointerType(CV_NONE, t.type)));
  partialInfo->arguments.append(intArgument(3));
  info->addSpecialization(partial->typedefVar);

  PseudoInstantiation* pi =
      makeSelfPseudoInstantiation(types, partial, CV_NONE)->asPseudoInstantiationC();
  EXPECT_EQ(pi->primary, primary);
  EXPECT_STREQ(pi->toCString().c_str(), "C<T *, /*int*/ 3>");
  // The arguments are copies, so the self type and the specialisation do not share argument
  // objects.
  EXPECT_NE(pi->args.first(), partialInfo->arguments.first());

  // An instantiation has concrete arguments and is neither a primary nor a partial specialisation,
  // so it has no self type and the condition fails; a class without template information fails the
  // earlier one.
  CompoundType* inst = types.makeClass("C");
  auto* instInfo = new TemplateInfo(LOC_UNKNOWN, inst->typedefVar);
  instInfo->arguments.append(intArgument(1));
  info->addInstantiation(inst->typedefVar);
  EXPECT_EQ(failedCondition([&] { makeSelfPseudoInstantiation(types, inst, CV_NONE); }),
            "tinfo->isPartialSpec()");
  EXPECT_EQ(failedCondition([&] { makeSelfPseudoInstantiation(types, other, CV_NONE); }), "tinfo");
}

TEST_F(ClassTemplateTest, RecognisesItsOwnNameApplied) {
  TypeParam u(types, "U");
  u.var->setParameterizedEntity(other->typedefVar);
  TypeParam stray(types, "S");  // belongs to no template
  E_variable refToStray(new PQ_name(LOC_UNKNOWN, intern("S")));
  refToStray.var = stray.var;

  struct Case {
    const char* what;
    std::vector<STemplateArgument*> args;
    bool matches;
  };
  // A match needs the template's own parameters, complete and in order. The last two cases have
  // arguments of the right kind that belong to another template or to none.
  Case cases[] = {
      {"its own parameters", {typeArgument(t.type), refArgument(&refToN)}, true},
      {"swapped", {refArgument(&refToN), typeArgument(t.type)}, false},
      {"too few", {typeArgument(t.type)}, false},
      {"too many", {typeArgument(t.type), refArgument(&refToN), typeArgument(t.type)}, false},
      {"a concrete type", {typeArgument(types.simple(ST_INT)), refArgument(&refToN)}, false},
      {"an integer", {typeArgument(t.type), intArgument(3)}, false},
      {"another template's parameter", {typeArgument(u.type), refArgument(&refToN)}, false},
      {"a parameter of no template", {typeArgument(t.type), refArgument(&refToStray)}, false},
  };
  for (Case& c : cases) {
    STemplateArgumentList args;
    for (STemplateArgument* a : c.args) args.append(a);
    EXPECT_EQ(info->matchesPseudoInstantiation(types, primary, args), c.matches) << c.what;
    EXPECT_FALSE(info->matchesPseudoInstantiation(types, other, args)) << c.what;
  }

  // A specialisation compares its primary's arguments, which only an
  // instantiation of a partial specialisation has.
  CompoundType* spec = types.makeClass("C");
  auto* specInfo = new TemplateInfo(LOC_UNKNOWN, spec->typedefVar);
  // The stored argument 1 plays no part in the comparison: the list <1> is refused, and the empty
  // list matches because the specialisation has no arguments of its primary.
  specInfo->arguments.append(intArgument(1));
  info->addSpecialization(spec->typedefVar);
  STemplateArgumentList one;
  one.append(intArgument(1));
  EXPECT_FALSE(specInfo->matchesPseudoInstantiation(types, primary, one));
  EXPECT_TRUE(specInfo->matchesPseudoInstantiation(types, primary, STemplateArgumentList()));
}

}  // namespace
}  // namespace norba
