/*
 * Checks the exact text that name mangling writes for types, template parameter lists, template
 * arguments and qualified class names. The fixture builds a template C in a global scope; tests
 * create further classes named C, attach argument lists to them and link them to the template as
 * instantiations or specializations. That link has to exist before a name is printed, since the
 * text depends on the place in the family. Type parameters come out as TVAR in most of these
 * texts, so that the spelling of a parameter does not affect the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/mangled_names.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// The result is copied into a std::string before the local builder goes away.
std::string mangledArgs(const STemplateArgumentList& args) {
  FeStringBuilder sb;
  return appendMangledArgs(sb, args).c_str();
}

// A class template C<class T> in the global scope, with helpers for the
// members of its family.
class MangledNamesTest : public testing::Test {
 protected:
  MangledNamesTest()
      : global(SK_GLOBAL, 0, LOC_UNKNOWN),
        t(types, "T"),
        intType(types.simple(ST_INT)),
        primary(cls("C")),
        primaryInfo(new TemplateInfo(LOC_UNKNOWN, primary->typedefVar)) {
    // Having T in its parameter list is what makes the class print as template <class T> class C.
    primaryInfo->params.append(t.var);
  }

  // Both the class and its typedef variable are put in the global scope, which is where the
  // leading :: of the qualified names comes from. A null name makes an anonymous class.
  CompoundType* cls(const char* name, CompoundType::Keyword keyword = CompoundType::K_CLASS) {
    CompoundType* ct = types.makeClass(name, keyword);
    ct->parentScope = &global;
    ct->typedefVar->scope = &global;
    return ct;
  }
  // A new class "C" with information holding `args`, linked into the family
  // by `link` (addInstantiation or addSpecialization of some information).
  CompoundType* familyMember(std::initializer_list<STemplateArgument*> args) {
    // The new information is attached through the class's typedef variable, and the tests reach it
    // again with templateInfo(). Until the caller links it, the class knows its arguments but not
    // its template.
    CompoundType* ct = cls("C");
    auto* ti = new TemplateInfo(LOC_UNKNOWN, ct->typedefVar);
    for (STemplateArgument* a : args) ti->arguments.append(a);
    return ct;
  }

  // The order of these members matters: they are initialized as declared, and cls(), which makes
  // the primary class, already uses both the type factory and the global scope.
  KeepingTypeFactory types;
  Scope global;
  TypeParam t;
  Type* intType;
  CompoundType* primary;
  TemplateInfo* primaryInfo;  // the class's
};

TEST_F(MangledNamesTest, TypeTexts) {
  Type* constChar = types.simple(ST_CHAR, CV_CONST);
  Type* voidType = types.simple(ST_VOID);
  CompoundType* s = cls("S", CompoundType::K_STRUCT);
  CompoundType* anonymous = cls(nullptr);
  EnumType* e = types.makeEnum("E");
  CompoundType* inst = familyMember({typeArgument(intType)});
  primaryInfo->addInstantiation(inst->typedefVar);
  Type* constT = types.typeOf(t.typeVar.get(), CV_CONST);
  PseudoInstantiation pseudo(primary);
  pseudo.args.append(typeArgument(t.type));

  struct Case {
    const char* what;
    Type* type;
    const char* text;
  };
  const Case cases[] = {
      {"simple", intType, "int"},
      {"const", types.simple(ST_INT, CV_CONST), "int const"},
      {"pointer to const", types.makePointerType(CV_NONE, constChar), "char const *"},
      {"const pointer", types.makePointerType(CV_CONST, intType), "int * const "},
      {"reference", types.makeReferenceType(intType), "int &"},
      {"array", types.makeArrayType(intType, 3), "int [3]"},
      {"array of unknown size", types.makeArrayType(intType, ArrayType::NO_SIZE), "int []"},
      {"pointer to array", types.makePointerType(CV_NONE, types.makeArrayType(intType, 3)),
       "int (*)[3]"},
      {"pointer to function",
       types.makePointerType(CV_NONE, types.function(voidType, {intType})), "void ((*))(int)"},
      {"variadic function", types.function(intType, {intType}, FF_VARARGS), "int ()(int, ...)"},
      {"variadic without parameters", types.function(intType, {}, FF_VARARGS), "int ()(...)"},
      {"function of type parameters", types.function(voidType, {constT, intType}),
       "void ()(TVAR, int)"},
      {"constructor", types.function(voidType, {}, FF_CTOR), "()()"},
      {"const method", types.method(s, intType, {intType, intType}, CV_CONST),
       "int ()(/*m*/ int, int) const"},
      {"pointer to data member", types.makePointerToMemberType(s, CV_NONE, intType),
       "int  struct S::*"},
      {"type parameter", constT, "TVAR const"},
      {"pointer to type parameter", types.makePointerType(CV_NONE, t.type), "TVAR *"},
      {"struct", types.typeOf(s), "struct S"},
      {"anonymous class", types.typeOf(anonymous), "class /*anonymous*/"},
      {"enum", types.typeOf(e), "enum E"},
      {"class template", types.typeOf(primary), "template <class T> class C"},
      {"instantiation", types.typeOf(inst), "C"},
      {"pseudo-instantiation", types.typeOf(&pseudo), "C<T>"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(mangledTypeText(c.type).c_str(), c.text) << c.what;
  }

  // A type prints as two halves that surround the declared name. For the pointer to function,
  // "void ((*" and "))(int)" join to the "void ((*))(int)" of the table; a pointer to char needs
  // nothing on the right.
  Type* pointerToConstChar = types.makePointerType(CV_NONE, constChar);
  EXPECT_STREQ(mangledLeftText(pointerToConstChar).c_str(), "char const *");
  EXPECT_STREQ(mangledRightText(pointerToConstChar).c_str(), "");
  Type* pointerToFunction = types.makePointerType(CV_NONE, types.function(voidType, {intType}));
  EXPECT_STREQ(mangledLeftText(pointerToFunction).c_str(), "void ((*");
  EXPECT_STREQ(mangledRightText(pointerToFunction).c_str(), "))(int)");

  DependentQType qualified(t.typeVar.get());
  // A dependent qualified type has no mangled form, so printing one must fail a checked condition,
  // whose text is compared here.
  EXPECT_EQ(failedCondition([&] { mangledTypeText(types.typeOf(&qualified)); }), "bad tag");
}

TEST_F(MangledNamesTest, ParameterTexts) {
  // N is a non-type parameter. It is written as its type only, so the list reads <class T, int>
  // and renaming N would not change the text.
  Variable n(LOC_UNKNOWN, intern("N"), intType, DF_TEMPL_PARAM);
  primaryInfo->params.append(&n);
  EXPECT_STREQ(mangledParamsText(*primaryInfo).c_str(), "template <class T, int>");
  EXPECT_STREQ(mangledParamTypeText(t.var).c_str(), "TVAR");
  EXPECT_STREQ(mangledParamTypeText(&n).c_str(), "int");
  EXPECT_STREQ(mangledParamsText(TemplateParamList()).c_str(), "template <>");
}

TEST_F(MangledNamesTest, ArgumentLists) {
  Variable g(LOC_UNKNOWN, intern("g"), types.makePointerType(CV_NONE, intType), DF_NONE);
  E_intLit seven(intern("7"));
  CompoundType* ofInt = familyMember({typeArgument(intType)});
  CompoundType* ofChar = familyMember({typeArgument(types.simple(ST_CHAR))});
  primaryInfo->addInstantiation(ofInt->typedefVar);
  primaryInfo->addInstantiation(ofChar->typedefVar);

  STemplateArgumentList args;
  EXPECT_EQ(mangledArgs(args), "<>");
  args.append(typeArgument(intType));
  args.append(intArgument(3));
  EXPECT_EQ(mangledArgs(args), "<TYPE-int, INT-3>");

  STemplateArgumentList objects;
  // An object argument prints the type of its variable and neither the name g nor whether it was
  // bound as a reference or a pointer, so the two entries are identical.
  for (auto assign : {&STemplateArgument::assignReference, &STemplateArgument::assignPointer}) {
    auto* arg = new STemplateArgument;
    (arg->*assign)(&g);
    objects.append(arg);
  }
  objects.append(new STemplateArgument);
  // Indexes start at 0, so this is the third argument, the one just appended.
  objects.nth(2)->assignDepExpr(&seven);
  EXPECT_EQ(mangledArgs(objects), "<OBJECT-int *, OBJECT-int *, DEPEXPR-7>");

  // Two different instantiations come out the same.
  STemplateArgumentList classes;
  classes.append(typeArgument(types.typeOf(ofInt)));
  classes.append(typeArgument(types.typeOf(ofChar)));
  EXPECT_EQ(mangledArgs(classes), "<TYPE-C, TYPE-C>");

  struct Failure {
    int kind;
    const char* condition;
  };
  // The kind is written directly into the argument, past the assign functions, to reach states
  // that those do not produce. The 42 matches none of the known kinds and so lands in the branch
  // for illegal ones.
  const Failure failures[] = {
      {STemplateArgument::STA_NONE, "STA_NONE should never occur here"},
      {STemplateArgument::STA_TEMPLATE, "STA_TEMPLATE is not implemented"},
      {42, "Illegal STemplateArgument::kind"},
  };
  for (const Failure& f : failures) {
    STemplateArgumentList bad;
    bad.append(new STemplateArgument);
    bad.first()->kind = f.kind;
    EXPECT_EQ(failedCondition([&] { mangledArgs(bad); }), f.condition);
  }
}

// The mangled qualified name writes arguments canonically: the name of a
// type parameter does not matter.
TEST_F(MangledNamesTest, QualifiedNamesOfInstantiations) {
  // This is the partial specialization C<T *>. It gets T as a parameter of its own, which makes it
  // a template that can have instantiations.
  CompoundType* partial = familyMember({typeArgument(types.makePointerType(CV_NONE, t.type))});
  partial->templateInfo()->params.append(t.var);
  primaryInfo->addSpecialization(partial->typedefVar);
  CompoundType* inst = familyMember({typeArgument(types.simple(ST_INT, CV_CONST))});
  partial->templateInfo()->addInstantiation(inst->typedefVar);
  // An instantiation of a partial specialization has two argument lists. Its own arguments match
  // the specialization's parameters, T = int const, and the primary arguments match the primary's,
  // where T * has become int const *.
  inst->templateInfo()->primaryArguments.append(
      typeArgument(types.makePointerType(CV_NONE, types.simple(ST_INT, CV_CONST))));

  EXPECT_STREQ(primary->fullyQualifiedName(true).c_str(), "::C<T>");
  EXPECT_STREQ(partial->fullyQualifiedName(true).c_str(), "::C<TYPE-TVAR *>");
  // The first brackets hold the arguments of the specialization and the second those of the
  // instantiation. Passing false gives the readable form with T and without the TYPE- tags.
  EXPECT_STREQ(inst->fullyQualifiedName(true).c_str(), "::C<TYPE-TVAR *><TYPE-int const>");
  EXPECT_STREQ(inst->fullyQualifiedName(false).c_str(), "::C<T *><int const>");

  CompoundType* outer = cls("Outer");
  CompoundType* nested = familyMember({intArgument(2)});
  // Moving the class into Outer replaces the global parent that cls() had set, and the qualified
  // name follows parentScope, so Outer appears in it.
  nested->parentScope = outer;
  primaryInfo->addSpecialization(nested->typedefVar);
  EXPECT_STREQ(nested->fullyQualifiedName(true).c_str(), "::Outer::C<INT-2>");
}

}  // namespace
}  // namespace norba
