#include <gtest/gtest.h>

#include <memory>

#include "fake_front_end.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"

namespace norba {
namespace {

StringRef intern(const char* s) { return globalStringTable().internString(s); }

std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const x_assert& x) {
    return x.condition.c_str();
  }
  return "<no assertion>";
}

Type intType(Type::SIMPLE, "int");

// A class template family: the primary C<T, N>, its variables and texts.
class TemplateFamily : public testing::Test {
 protected:
  TemplateFamily()
      : typeVarT(Type::TYPE_VARIABLE, "T"),
        primary(LOC_UNKNOWN, intern("C"), &intType, DF_TYPEDEF),
        paramT(LOC_UNKNOWN, intern("T"), &typeVarT, DF_TYPEDEF | DF_TEMPL_PARAM),
        paramN(LOC_UNKNOWN, intern("N"), &intType, DF_TEMPL_PARAM),
        primaryInfo(new TemplateInfo(LOC_UNKNOWN, &primary)) {
    primaryInfo->params.append(&paramT);
    primaryInfo->params.append(&paramN);
  }
  ~TemplateFamily() override {
    for (Variable* v : made) delete v->ownTemplateInfo();
    for (Variable* v : made) delete v;
    delete primaryInfo;
  }

  // A new family member with its own information holding `args`.
  Variable* member(std::initializer_list<int> args) {
    Variable* v = new Variable(LOC_UNKNOWN, intern("C"), &intType, DF_TYPEDEF);
    TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN, v);
    for (int a : args) {
      auto* arg = new STemplateArgument;
      arg->assignInt(a);
      ti->arguments.append(arg);
    }
    made.push_back(v);
    return v;
  }

  Type typeVarT;
  Variable primary;
  Variable paramT;
  Variable paramN;
  TemplateInfo* primaryInfo;
  std::vector<Variable*> made;
};

TEST_F(TemplateFamily, KindsOfPrimarySpecialisationAndInstantiation) {
  EXPECT_EQ(primaryInfo->templateKind(), TK_PRIMARY);
  EXPECT_TRUE(primary.isTemplate());
  EXPECT_EQ(primaryInfo->var, &primary);

  Variable* spec = member({1});
  primaryInfo->addSpecialization(spec);
  TemplateInfo* specInfo = spec->templateInfo();
  EXPECT_EQ(specInfo->templateKind(), TK_SPECIALIZATION);
  EXPECT_TRUE(specInfo->isCompleteSpec());
  EXPECT_FALSE(specInfo->isPartialSpec());

  Variable* partial = member({2});
  partial->ownTemplateInfo()->params.append(&paramT);
  primaryInfo->addSpecialization(partial);
  EXPECT_TRUE(partial->templateInfo()->isPartialSpec());
  EXPECT_FALSE(partial->templateInfo()->isCompleteSpec());

  Variable* fromPartial = member({5});
  auto* primaryArg = new STemplateArgument;
  primaryArg->assignInt(7);
  fromPartial->ownTemplateInfo()->primaryArguments.append(primaryArg);
  partial->templateInfo()->addInstantiation(fromPartial);
  TemplateInfo* instInfo = fromPartial->templateInfo();
  EXPECT_EQ(instInfo->templateKind(), TK_INSTANTIATION);
  EXPECT_TRUE(instInfo->isInstantiationOfPartialSpec());
  EXPECT_EQ(&instInfo->argumentsForPrimary(), &instInfo->primaryArguments);
  EXPECT_EQ(instInfo->getPrimaryC(), primaryInfo);
  EXPECT_TRUE(fromPartial->isInstantiation());
  EXPECT_STREQ(instInfo->templateName().c_str(), "::C</*int*/ 2></*int*/ 5>");

  EXPECT_EQ(failure([&] { partial->templateInfo()->addInstantiation(fromPartial); }),
            "!children.contains(elt)");
  Variable* other = member({6});
  other->ownTemplateInfo()->instantiationOf = &primary;
  EXPECT_EQ(failure([&] { primaryInfo->addInstantiation(other); }), "!parent");
}

TEST_F(TemplateFamily, InconsistentInformationFailsItsChecks) {
  Variable bare(LOC_UNKNOWN, intern("D"), &intType, DF_TYPEDEF);
  TemplateInfo empty(LOC_UNKNOWN, &bare);
  EXPECT_EQ(failure([&] { empty.templateKind(); }), "hasMainOrInheritedParameters()");
  Variable* inst = member({});
  inst->ownTemplateInfo()->instantiationOf = &primary;
  EXPECT_EQ(failure([&] { inst->templateInfo()->templateKind(); }), "arguments.isNotEmpty()");
  bare.attachTemplateInfo(nullptr);
}

TEST_F(TemplateFamily, InstantiationTurnsIntoExplicitSpecialisation) {
  Variable* inst = member({4});
  primaryInfo->addInstantiation(inst);
  inst->ownTemplateInfo()->turnIntoExplicitSpecialization();
  EXPECT_TRUE(inst->templateInfo()->isCompleteSpec());
  EXPECT_FALSE(primaryInfo->instantiations.contains(inst));
  EXPECT_TRUE(primaryInfo->specializations.contains(inst));
  EXPECT_STREQ(inst->templateInfo()->templateName().c_str(), "::C</*int*/ 4>");
}

TEST_F(TemplateFamily, ParameterTexts) {
  Variable anonymous(LOC_UNKNOWN, nullptr, &typeVarT, DF_TYPEDEF | DF_TEMPL_PARAM);
  primaryInfo->params.append(&anonymous);
  EXPECT_STREQ(primaryInfo->paramNamesToString().c_str(), "<T, N, /*anon*/>");
  EXPECT_STREQ(primaryInfo->templateName().c_str(), "::C<T, N, /*anon*/>");
  EXPECT_STREQ(primaryInfo->paramsToString().c_str(),
               "template <class T, int N, class /*anon*/>");

  Type otherName(Type::TYPE_VARIABLE, "U");
  Variable renamed(LOC_UNKNOWN, intern("T"), &otherName, DF_TYPEDEF | DF_TEMPL_PARAM);
  TemplateParamList list;
  list.params.append(&renamed);
  EXPECT_STREQ(paramsToString(list).c_str(), "template <class T /* but type name is U! */>");
}

TEST(STemplateArgument, TextsOfEveryKind) {
  CompoundType classC("C");
  Variable classVar(LOC_UNKNOWN, intern("C"), &intType, DF_TYPEDEF);
  classC.typedefVar = &classVar;
  Variable member(LOC_UNKNOWN, intern("x"), &intType, DF_MEMBER);
  member.scope = &classC;
  Variable global(LOC_UNKNOWN, intern("g"), &intType, DF_NONE);
  Expression dependent("N + 1");

  STemplateArgument args[8];
  args[1].assignType(&intType);
  args[2].assignInt(3);
  args[3].assignReference(&global);
  args[4].assignPointer(&global);
  args[5].assignMember(&member);
  args[6].assignDepExpr(&dependent);
  args[7].kind = STemplateArgument::STA_TEMPLATE;
  const char* texts[] = {"STA_NONE",      "int",      "/*int*/ 3", "/*ref*/ g",
                         "/*ptr*/ &g",    "/*member*/ &C::x", "N + 1", "template (?)"};
  for (int k = 0; k < 8; k++) EXPECT_STREQ(args[k].toString().c_str(), texts[k]) << k;

  EXPECT_EQ(failure([&] { args[0].isNonType(); }), "illegal STemplateArgument kind");
  EXPECT_TRUE(args[6].isNonType());
  EXPECT_FALSE(args[1].isNonType());
  EXPECT_EQ(failure([&] { args[1].exprValue(); }), "kind==STA_DEPEXPR");
  EXPECT_EQ(failure([&] { args[2].typeValue(); }), "kind==STA_TYPE");
  STemplateArgument bad;
  bad.kind = 42;
  EXPECT_EQ(failure([&] { bad.toString(); }), "bad kind");

  STemplateArgumentList list;
  EXPECT_STREQ(templateArgsToString(list).c_str(), "<>");
  list.append(new STemplateArgument(args[1]));
  list.append(new STemplateArgument(args[2]));
  EXPECT_STREQ(templateArgsToString(list).c_str(), "<int, /*int*/ 3>");
  EXPECT_FALSE(hasDependentArgList(list));
  Type typeVar(Type::TYPE_VARIABLE, "T");
  STemplateArgument dependentType;
  dependentType.assignType(&typeVar);
  EXPECT_TRUE(dependentType.containsDependent());
  EXPECT_TRUE(args[6].containsDependent());
  list.append(new STemplateArgument(dependentType));
  EXPECT_TRUE(hasDependentArgList(list));
  list.deleteAll();
  list.append(new STemplateArgument(args[1]));
  list.append(new STemplateArgument(args[2]));
  STemplateArgumentList copy;
  copyArgumentList(copy, list);
  EXPECT_NE(copy.first(), list.first());
  EXPECT_EQ(copy.nth(1)->intValue(), 3);
  EXPECT_EQ(failure([&] { copyArgumentList(copy, list); }), "dest.isEmpty()");
}

}  // namespace
}  // namespace norba
