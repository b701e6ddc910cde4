// The actions of function definitions, classes, templates, exception
// handlers and namespaces, run one reduction at a time on hand-made values.
#include <string>
#include <vector>

#include "actions_test_support.h"
#include "frontend/sema/ugto_filter.h"
#include "tests/support/assertion_capture.h"

namespace norba {
namespace {

// Builders for the nodes that the actions take as right-hand side values. A node passed in becomes
// part of the result, so the tests compare pointers to see which field each value reached. An
// action that cancels its reading returns 0 and gives the reason on the "cancel" channel, and
// reduceTraced() delivers both.
class ClassTemplateActionsTest : public ActionsTest {
 protected:
  PQ_name* pqName(const char* text) { return new PQ_name(LOC_UNKNOWN, intern(text)); }
  // A null text gives a declarator without a name, as abstract declarators and unnamed parameters
  // need.
  D_name* dName(const char* text) {
    return new D_name(LOC_UNKNOWN, text ? pqName(text) : nullptr);
  }
  D_func* dFunc(IDeclarator* base) {
    return new D_func(LOC_UNKNOWN, base, nullptr, CV_NONE, nullptr, nullptr);
  }
  TS_simple* simple(SimpleTypeId id) { return new TS_simple(LOC_UNKNOWN, id); }
  TS_name* typeName(const char* text) { return new TS_name(LOC_UNKNOWN, pqName(text), false); }
  S_compound* block() { return new S_compound(LOC_UNKNOWN, new OwnerTailList<Statement>); }
  Expression* var(const char* text) { return new E_variable(pqName(text)); }
  TranslationUnit* newTranslationUnit() {
    return new TranslationUnit(new OwnerTailList<TopForm>);
  }
  // The unnamed declarator makes this a bare type such as "int", with nothing declared.
  ASTTypeId* typeId(TypeSpecifier* specifier) {
    return new ASTTypeId(specifier, new Declarator(dName(nullptr), nullptr));
  }

  // The value and what the "cancel" channel printed.
  SemanticValue reduceTraced(int production, std::initializer_list<SemanticValue> values,
                             std::string& cancelOutput) {
    // The channel closes on return, so plain reduce() calls made later in a test print no cancel
    // lines.
    TraceChannel cancel("cancel");
    return reduceCapturing(production, values, cancelOutput);
  }
};

TEST_F(ClassTemplateActionsTest, CodeProductionsYieldTheirCodes) {
  struct Case {
    int production;
    SemanticValue expected;
  };
  const Case cases[] = {
      {406, TI_CLASS},       {407, TI_STRUCT},    {408, TI_UNION},     {414, AK_PUBLIC},
      {415, AK_PRIVATE},     {416, AK_PROTECTED}, {434, DF_EXPLICIT},  {435, DF_VIRTUAL},
      {436, DF_INLINE},      {446, 0},            {447, 1},            {448, AK_UNSPECIFIED},
      {396, 0},              {432, 0},            {439, 0},            {512, 0},
      {518, 0},              {520, 0},            {522, 0},            {527, 0},
      {543, 0},
  };
  for (const Case& c : cases) {
    // Eight zero slots let an action read its positions without leaving the array, and show that a
    // nonzero result comes from the production and not from a value.
    std::vector<SemanticValue> rhs(8, 0);
    EXPECT_EQ(reduceProduction(&parser, c.production, rhs.data(), LOC_UNKNOWN), c.expected)
        << "production " << c.production;
  }
  // Modifier lists are combined as bits, so both flags survive in one value.
  EXPECT_EQ(reduce(438, {DF_VIRTUAL, DF_INLINE}), SemanticValue(DF_VIRTUAL | DF_INLINE));
  // A class key after an attribute keeps the key.
  EXPECT_EQ(reduce(409, {TI_UNION, 0}), SemanticValue(TI_UNION));
}

TEST_F(ClassTemplateActionsTest, OperatorNamesBecomeInternedTemplateNames) {
  struct Case {
    int production;
    const char* text;
  };
  const Case cases[] = {
      {462, "operator new"},    {463, "operator delete"}, {464, "operator new[]"},
      {465, "operator delete[]"}, {466, "operator!"},      {473, "operator/"},
      {474, "operator%"},       {477, "operator&"},       {490, "operator|="},
      {494, "operator>"},       {501, "operator[]"},      {502, "operator()"},
      {503, "operator,"},       {505, "operator>?"},
  };
  for (const Case& c : cases) {
    // The operator's node passes through production 461 unchanged and becomes a string only in
    // 525, where a template name needs one.
    SemanticValue op = reduce(c.production, {0, 0, 0});
    SemanticValue id = reduce(461, {0, op});
    ASSERT_EQ(id, op);
    auto* templ = nodeOf<PQ_template>(reduce(525, {id, 0, 0, 0}));
    // Comparing pointers is enough, since the intern table gives equal texts the same string.
    EXPECT_EQ(templ->name, intern(c.text)) << "production " << c.production;
    EXPECT_EQ(templ->templArgs, nullptr);
  }
  // A conversion operator has no fixed spelling, as it is named by its target type, so one common
  // name stands for it whatever the type.
  auto* conversion = nodeOf<OperatorName>(reduce(451, {0, valueOf(typeId(simple(ST_INT)))}));
  auto* templ = nodeOf<PQ_template>(reduce(525, {valueOf(conversion), 0, 0, 0}));
  EXPECT_EQ(templ->name, intern("conversion-operator"));
}

TEST_F(ClassTemplateActionsTest, FunctionDefinitionsTakeTheirParts) {
  struct Case {
    int production;
    // Positions count from 1, hence the "- 1" when a slot is filled. For 392, {1, 2, 4, 5, 6} puts
    // the modifiers first, the declarator second, the member inits fourth, the body fifth and the
    // handlers sixth; the third value is a token the action does not use.
    std::vector<int> slots;  // positions of: specifier or modifiers, declarator, inits, body,
                             // handlers (0 when the production has none)
    bool withSpecifier;
  };
  const Case cases[] = {
      {388, {1, 2, 0, 3, 0}, true},  {389, {1, 2, 0, 4, 5}, true},
      {390, {1, 2, 3, 4, 0}, false}, {391, {0, 1, 2, 3, 0}, false},
      {392, {1, 2, 4, 5, 6}, false}, {393, {0, 1, 3, 4, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.production);
    TS_simple* intSpec = simple(ST_INT);
    IDeclarator* decl = dFunc(dName("f"));
    auto* inits = new MemberInit(pqName("m"), nullptr);
    S_compound* body = block();
    auto* handlers = new Handler(typeId(simple(ST_INT)), block());
    std::vector<SemanticValue> rhs(7, 0);
    if (c.slots[0]) {
      rhs[c.slots[0] - 1] = c.withSpecifier
                                ? valueOf(new Declaration(DF_STATIC, intSpec, nullptr))
                                : SemanticValue(DF_EXPLICIT | DF_INLINE);
    }
    rhs[c.slots[1] - 1] = valueOf(decl);
    if (c.slots[2]) rhs[c.slots[2] - 1] = valueOf(inits);
    rhs[c.slots[3] - 1] = valueOf(body);
    if (c.slots[4]) rhs[c.slots[4] - 1] = valueOf(handlers);

    // Location 7 is passed so that it can be recognised below in the specifier that the action
    // makes itself.
    auto* f = nodeOf<Function>(reduceProduction(&parser, c.production, rhs.data(), 7));
    EXPECT_EQ(f->nameAndParams->decl, decl);
    // Member initializers belong to the Function, so the declarator's own initializer must stay
    // null.
    EXPECT_EQ(f->nameAndParams->init, nullptr);
    EXPECT_EQ(f->body, body);
    EXPECT_EQ(f->inits, c.slots[2] ? inits : nullptr);
    EXPECT_EQ(f->handlers, c.slots[4] ? handlers : nullptr);
    if (c.withSpecifier) {
      // Flags and return type are lifted out of the Declaration; the specifier node itself is
      // reused, not copied.
      EXPECT_EQ(f->dflags, DeclFlagSet(DF_STATIC));
      EXPECT_EQ(f->retspec, intSpec);
    } else {
      // Without a return type the action makes an ST_CDTOR specifier, and without modifiers the
      // flags are 0.
      EXPECT_EQ(f->dflags, c.slots[0] ? DeclFlagSet(DF_EXPLICIT | DF_INLINE) : 0u);
      ASSERT_TRUE(f->retspec->isTS_simple());
      EXPECT_EQ(f->retspec->asTS_simple()->id, ST_CDTOR);
      EXPECT_EQ(f->retspec->loc, 7);
    }
  }
}

TEST_F(ClassTemplateActionsTest, ClassBodiesKeepTheClassNameStacked) {
  // Reducing a class head pushes its name before the members are parsed, so that member actions
  // can tell which class encloses them. The two heads here are open at once, as for an unnamed
  // union inside S.
  SemanticValue named = reduce(400, {valueOf(pqName("S"))});
  SemanticValue unnamed = reduce(399, {});
  EXPECT_EQ(unnamed, 0u);
  ASSERT_EQ(parser.classNameStack.length(), 2);
  // An unnamed class pushes null rather than nothing, so that each class body has an entry to pop
  // and the stack stays in step.
  EXPECT_EQ(parser.classNameStack.top(), nullptr);

  // The member list is changed in place: 413 and 412 append to it and their results can be
  // ignored. A null member, as a cancelled reduction leaves it, adds nothing in 411, which is why
  // the count below is 2.
  SemanticValue members = reduce(410, {});
  reduce(413, {members, AK_PRIVATE, 0});
  reduce(412, {members, valueOf(new MR_func(LOC_UNKNOWN, nullptr))});
  reduce(411, {members, 0});
  // Finishing a class pops one entry, so S is the enclosing class again after the inner union
  // ends.
  auto* inner = nodeOf<TS_classSpec>(reduce(398, {TI_UNION, unnamed, 0, 0, members, 0}));
  EXPECT_EQ(parser.classNameStack.top(), intern("S"));

  EXPECT_EQ(inner->keyword, TI_UNION);
  EXPECT_EQ(inner->name, nullptr);
  const OwnerTailList<Member>& list = inner->members->list;
  ASSERT_EQ(list.count(), 2);
  ASSERT_TRUE(list.first()->isMR_access());
  EXPECT_EQ(list.first()->asMR_access()->k, AK_PRIVATE);
  EXPECT_TRUE(list.last()->isMR_func());

  auto* base = nodeOf<BaseClassSpec>(reduce(443, {valueOf(pqName("B"))}));
  auto* outer = nodeOf<TS_classSpec>(
      reduce(398, {TI_CLASS, named, valueOf(base), 0, reduce(410, {}), 0}));
  // The outer class pops the last entry; a name left behind would make later members look as if
  // they were inside S.
  EXPECT_TRUE(parser.classNameStack.isEmpty());
  EXPECT_EQ(outer->name->getName(), intern("S"));
  EXPECT_EQ(outer->bases, base);
  EXPECT_TRUE(outer->members->list.isEmpty());
}

TEST_F(ClassTemplateActionsTest, ClassHeadNamesRecordQualifiersAndTemplateUse) {
  auto* plain = nodeOf<PQ_name>(reduce(401, {name("C")}));
  EXPECT_EQ(plain->name, intern("C"));
  auto* args = new TA_type(typeId(simple(ST_INT)), nullptr);
  // The qualifier name, its arguments and the rest of the name are values 1, 3 and 6; the others
  // are tokens passed as 0.
  auto* qualified = nodeOf<PQ_qualifier>(reduce(404, {name("N"), 0, valueOf(args), 0, 0,
                                                      valueOf(plain)}));
  EXPECT_EQ(qualified->qualifier, intern("N"));
  EXPECT_EQ(qualified->templArgs, args);
  EXPECT_EQ(qualified->rest, plain);
  auto* args2 = new TA_type(typeId(simple(ST_INT)), nullptr);
  // The "template" keyword shifts each part by one value. It is recorded as a TA_templateUsed node
  // in front of the real arguments, so code that walks templArgs must expect the marker at the
  // head.
  auto* used = nodeOf<PQ_qualifier>(
      reduce(405, {0, name("T"), 0, valueOf(args2), 0, 0, valueOf(pqName("C"))}));
  ASSERT_TRUE(used->templArgs->isTA_templateUsed());
  EXPECT_EQ(used->templArgs->next, args2);
  EXPECT_TRUE(used->templateUsed());
  auto* global = nodeOf<PQ_qualifier>(reduce(403, {name("M"), 0, valueOf(pqName("C"))}));
  // A qualifier without an argument list has null here.
  EXPECT_EQ(global->templArgs, nullptr);
}

// One member declaration "T s;" inside class S, and whether production 417 must cancel it.
struct MemberCase {
  const char* what;
  bool cplusplus;
  // Flags on the declaration specifier; static and typedef members may have the type of their own
  // class.
  DeclFlagSet dflags;
  const char* typeName;  // null: a simple type
  bool grouped;          // the declarator is in parentheses
  bool cancelled;
};

// C++ forbids a nonstatic member object of the class being defined, as its type is still
// incomplete. Dropping that reading also settles "S (s);", which can be a constructor taking an
// unnamed s, so parentheses around the declarator must not hide the member.
TEST_F(ClassTemplateActionsTest, MemberOfTheEnclosingClassTypeIsCancelledInCplusplus) {
  const MemberCase cases[] = {
      {"self instance in C++", true, 0, "S", false, true},
      {"parenthesized self instance", true, 0, "S", true, true},
      {"self instance in C", false, 0, "S", false, false},
      {"static self instance", true, DF_STATIC, "S", false, false},
      {"typedef of the class", true, DF_TYPEDEF, "S", false, false},
      {"other class", true, 0, "T", false, false},
      {"simple type", true, 0, nullptr, false, false},
  };
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.what);
    lang.isCplusplus = c.cplusplus;
    // Stands in for the class head. It is popped again after the reduction, so that each case
    // starts with the same stack.
    parser.pushClassName(intern("S"));
    TypeSpecifier* specifier = c.typeName ? static_cast<TypeSpecifier*>(typeName(c.typeName))
                                     : simple(ST_INT);
    auto* declSpecifier = new Declaration(c.dflags, specifier, nullptr);
    IDeclarator* shape = dName("s");
    if (c.grouped) shape = new D_grouping(LOC_UNKNOWN, shape);
    auto* members = new Declarator(shape, nullptr);
    std::string out;
    SemanticValue value = reduceTraced(417, {valueOf(declSpecifier), valueOf(members), 0}, out);
    parser.popClassName();
    if (c.cancelled) {
      EXPECT_EQ(value, 0u);
      EXPECT_NE(out.find(": declaration of embedded self class instance"), std::string::npos)
          << out;
    } else {
      auto* member = nodeOf<Member>(value);
      ASSERT_TRUE(member->isMR_decl());
      EXPECT_EQ(member->asMR_decl()->d, declSpecifier);
      // A kept member reuses the specifier's Declaration and hangs the declarators on it, so no
      // second Declaration is made.
      EXPECT_EQ(declSpecifier->decllist, members);
    }
  }
}

TEST_F(ClassTemplateActionsTest, MemberDeclaringAGlobalQualifiedNameIsCancelled) {
  auto* declSpecifier = new Declaration(0, typeName("T"), nullptr);
  // The member reads "T ::x;", which could as well be the qualified name T::x, so the declaration
  // reading goes, as it does outside a class.
  auto* global = new PQ_qualifier(LOC_UNKNOWN, nullptr, nullptr, pqName("x"));
  auto* members = new Declarator(new D_name(LOC_UNKNOWN, global), nullptr);
  std::string out;
  EXPECT_EQ(reduceTraced(417, {valueOf(declSpecifier), valueOf(members), 0}, out), 0u);
  EXPECT_NE(out.find(": TYPENAME ::NAME"), std::string::npos) << out;
}

// A declaration with no declarators is useful only if its specifier can introduce a type, as
// "struct U;" or an enum body does. "int;" and "T;" declare nothing, so their readings are
// dropped.
TEST_F(ClassTemplateActionsTest, BareMemberDeclarationNeedsATypeKeyword) {
  struct Case {
    TypeSpecifier* specifier;
    bool kept;
  };
  const Case cases[] = {
      {new TS_elaborated(LOC_UNKNOWN, TI_STRUCT, pqName("U")), true},
      {new TS_classSpec(LOC_UNKNOWN, TI_CLASS, nullptr, nullptr,
                        new MemberList(new OwnerTailList<Member>)),
       true},
      {new TS_enumSpec(LOC_UNKNOWN, nullptr, nullptr), true},
      {simple(ST_INT), false},
      {typeName("T"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specifier->kindText());
    std::string out;
    SemanticValue value =
        reduceTraced(418, {valueOf(new Declaration(0, c.specifier, nullptr)), 0}, out);
    // The value and the trace must agree: a reason is printed exactly when the result is null.
    EXPECT_EQ(value != 0, c.kept);
    EXPECT_EQ(out.find(": bare DeclSpecifier not starting with type keyword") !=
                  std::string::npos,
              !c.kept);
  }
}

TEST_F(ClassTemplateActionsTest, ConstructorDeclarations) {
  auto* ctor = new Declarator(dFunc(dName("C")), nullptr);
  // A constructor has no return type, so the action supplies an ST_CDTOR specifier.
  auto* decl = nodeOf<Declaration>(reduce(425, {valueOf(ctor), 0}, 3));
  EXPECT_EQ(decl->dflags, 0u);
  EXPECT_EQ(decl->spec->asTS_simple()->id, ST_CDTOR);
  EXPECT_EQ(decl->decllist, ctor);

  // Parentheses around the function declarator are looked through.
  auto* grouped = new Declarator(new D_grouping(LOC_UNKNOWN, dFunc(dName("C"))), nullptr);
  EXPECT_NE(reduce(425, {valueOf(grouped), 0}), 0u);

  std::string out;
  // With no D_func in it, "x;" cannot declare a constructor, so the reading is cancelled.
  auto* notFunction = new Declarator(dName("x"), nullptr);
  EXPECT_EQ(reduceTraced(425, {valueOf(notFunction), 0}, out), 0u);
  EXPECT_NE(out.find(": non-function c/dtor"), std::string::npos) << out;

  auto* modified = nodeOf<Declaration>(
      reduce(424, {DF_EXPLICIT, valueOf(new Declarator(dFunc(dName("C")), nullptr)), 0}));
  EXPECT_EQ(modified->dflags, DeclFlagSet(DF_EXPLICIT));

  // Where int may be left out, a function without a return type is an ordinary function returning
  // int, so the constructor reading gives way. The same node is accepted once the option is off,
  // which shows that the option alone decides.
  lang.allowImplicitInt = true;
  EXPECT_EQ(reduceTraced(422, {valueOf(modified)}, out), 0u);
  EXPECT_NE(out.find(": constructor decl in implicit-int language"), std::string::npos);
  lang.allowImplicitInt = false;
  auto* member = nodeOf<Member>(reduce(422, {valueOf(modified)}));
  EXPECT_EQ(member->asMR_decl()->d, modified);
}

TEST_F(ClassTemplateActionsTest, MemberDeclaratorsAndBitfields) {
  // The initializer node is made by the action and takes the reduction's location, 4.
  auto* init = nodeOf<Declarator>(reduce(429, {valueOf(dName("p")), 0, valueOf(var("z"))}, 4));
  ASSERT_TRUE(init->init->isIN_expr());
  EXPECT_EQ(init->init->loc, 4);

  // The first value is an interned string, not a name node; the action wraps it in one for the
  // bitfield.
  auto* named = nodeOf<Declarator>(reduce(430, {name("b"), 0, valueOf(var("n"))}));
  ASSERT_TRUE(named->decl->isD_bitfield());
  EXPECT_EQ(named->decl->asD_bitfield()->name->getName(), intern("b"));
  // An unnamed bitfield, used for padding, keeps a null name, so code reading bitfields must check
  // for it.
  auto* unnamed = nodeOf<Declarator>(reduce(431, {0, 0, valueOf(var("n")), 0}));
  EXPECT_EQ(unnamed->decl->asD_bitfield()->name, nullptr);

  // A declarator list links every alternative of its head.
  auto* head = nodeOf<Declarator>(reduce(428, {valueOf(dName("a"))}));
  auto* alternative = new Declarator(dName("a"), nullptr);
  // The head now has two readings before the rest of the list is attached.
  head->addAmbiguity(alternative);
  auto* rest = nodeOf<Declarator>(reduce(428, {valueOf(dName("c"))}));
  // Were the head alone linked, the declarator c would be lost if disambiguation later picks the
  // alternative.
  EXPECT_EQ(reduce(427, {valueOf(head), 0, valueOf(rest)}), valueOf(head));
  EXPECT_EQ(head->next, rest);
  EXPECT_EQ(alternative->next, rest);
}

// These lists are built by setting next on the new head, so the head must not have a successor
// yet. Linking it twice would silently drop the old tail, and an assertion stops that;
// failedCondition() returns the text of the condition that failed.
TEST_F(ClassTemplateActionsTest, NextLinkedListsKeepSourceOrderAndRefuseARelink) {
  // The first value is a token, and 0 there does not matter: the production itself makes the base
  // virtual.
  auto* b1 = nodeOf<BaseClassSpec>(reduce(444, {0, AK_PROTECTED, valueOf(pqName("B1"))}));
  EXPECT_TRUE(b1->isVirtual);
  EXPECT_EQ(b1->access, AK_PROTECTED);
  // In this order the access comes first and the second value, 1, says whether the base is
  // virtual.
  auto* b2 = nodeOf<BaseClassSpec>(reduce(445, {AK_PUBLIC, 1, valueOf(pqName("B2"))}));
  EXPECT_TRUE(b2->isVirtual);
  EXPECT_EQ(reduce(442, {valueOf(b1), 0, valueOf(b2)}), valueOf(b1));
  EXPECT_EQ(b1->next, b2);
  EXPECT_EQ(failedCondition([&] { reduce(442, {valueOf(b1), 0, valueOf(b2)}); }),
            "newHead->next == NULL");

  auto* m1 = nodeOf<MemberInit>(reduce(459, {valueOf(pqName("a")), 0, 0, 0}));
  auto* m2 = nodeOf<MemberInit>(reduce(459, {valueOf(pqName("b")), 0, 0, 0}));
  EXPECT_EQ(reduce(458, {valueOf(m1), 0, valueOf(m2)}), valueOf(m1));
  EXPECT_EQ(m1->next, m2);

  auto* h1 = nodeOf<Handler>(reduce(537, {0, 0, 0, 0, valueOf(block())}));
  auto* h2 = nodeOf<Handler>(reduce(537, {0, 0, 0, 0, valueOf(block())}));
  // Handlers follow each other without a separator, so the rest of the list is value 2 and not 3.
  EXPECT_EQ(reduce(535, {valueOf(h1), valueOf(h2)}), valueOf(h1));
  EXPECT_EQ(h1->next, h2);

  ASTTypeId* t1 = typeId(simple(ST_INT));
  ASTTypeId* t2 = typeId(simple(ST_CHAR));
  EXPECT_EQ(reduce(547, {valueOf(t1), 0, valueOf(t2)}), valueOf(t1));
  EXPECT_EQ(t1->next, t2);
  EXPECT_EQ(failedCondition([&] { reduce(547, {valueOf(t1), 0, valueOf(t2)}); }),
            "main->next == NULL");
}

// The layers are built from the innermost outward: 453 gives a nameless D_name, and each further
// production wraps the declarator it gets. The result is D_ptrToMember, D_pointer, D_reference,
// D_name; the test checks how nodes are joined, and the combination need not be a legal type.
TEST_F(ClassTemplateActionsTest, ConversionDeclarators) {
  auto* innermost = nodeOf<D_name>(reduce(453, {}));
  EXPECT_EQ(innermost->name, nullptr);
  auto* ref = nodeOf<D_reference>(reduce(455, {0, valueOf(innermost)}));
  auto* ptr = nodeOf<D_pointer>(reduce(454, {0, CV_CONST, valueOf(ref)}));
  EXPECT_EQ(ptr->cv, CV_CONST);
  auto* member = nodeOf<D_ptrToMember>(
      reduce(456, {valueOf(pqName("C")), 0, CV_VOLATILE, valueOf(ptr)}));
  EXPECT_EQ(member->cv, CV_VOLATILE);
  EXPECT_EQ(member->base, ptr);
  // The specifier and the finished declarator chain together form the type that names the
  // conversion operator.
  auto* type = nodeOf<ASTTypeId>(reduce(452, {valueOf(simple(ST_CHAR)), valueOf(member)}));
  EXPECT_EQ(type->decl->decl, member);
  EXPECT_TRUE(nodeOf<OperatorName>(reduce(451, {0, valueOf(type)}))->isON_conversion());
}

TEST_F(ClassTemplateActionsTest, FunctionTemplateWithDefaultArgumentsIsCancelled) {
  auto* f = new Function(0, simple(ST_VOID), new Declarator(dFunc(dName("f")), nullptr),
                         nullptr, block(), nullptr);
  // The third value is the parameter's default; here "int" is the default for T.
  auto* withDefault = nodeOf<TemplateParameter>(
      reduce(514, {0, name("T"), valueOf(typeId(simple(ST_INT)))}));
  std::string out;
  // One parameter with a default is enough to cancel the function template.
  EXPECT_EQ(reduceTraced(506, {valueOf(withDefault), valueOf(f)}, out), 0u);
  EXPECT_NE(out.find(": template function defn with default args"), std::string::npos);

  auto* tail = nodeOf<TemplateParameter>(reduce(514, {0, name("U"), 0}));
  // The rest of the parameter list is the fifth value and becomes next, so parameters stay in
  // source order.
  auto* params = nodeOf<TemplateParameter>(reduce(515, {0, name("T"), 0, 0, valueOf(tail)}));
  EXPECT_EQ(params->next, tail);
  // The cancelled attempt left f untouched, so it can be used again with parameters that have no
  // defaults.
  auto* td = nodeOf<TemplateDeclaration>(reduce(506, {valueOf(params), valueOf(f)}));
  ASSERT_TRUE(td->isTD_func());
  EXPECT_EQ(td->params, params);
  EXPECT_EQ(td->asTD_func()->f, f);

  // A class template may have defaults.
  auto* decl = new Declaration(0, new TS_elaborated(LOC_UNKNOWN, TI_CLASS, pqName("C")),
                               nullptr);
  EXPECT_TRUE(nodeOf<TemplateDeclaration>(reduce(507, {valueOf(withDefault), valueOf(decl)}))
                  ->isTD_decl());
  // A member template wraps the inner template declaration in another one, as in "template <>
  // template <class T> ...".
  EXPECT_TRUE(nodeOf<TemplateDeclaration>(reduce(508, {0, valueOf(td)}))->isTD_tmember());
}

// "class T" in a parameter list may be a type parameter named T or an unnamed parameter of type T,
// and the second reading is dropped. A typename specifier, the TS_name built with true, is treated
// alike. "struct T" cannot begin a type parameter, so no competing reading exists and it is kept.
TEST_F(ClassTemplateActionsTest, NontypeParameterThatCouldBeATypeIsCancelled) {
  struct Case {
    TypeSpecifier* specifier;
    bool cancelled;
  };
  const Case cases[] = {
      {new TS_elaborated(LOC_UNKNOWN, TI_CLASS, pqName("T")), true},
      {new TS_name(LOC_UNKNOWN, pqName("T"), true), true},
      {new TS_elaborated(LOC_UNKNOWN, TI_STRUCT, pqName("T")), false},
      {simple(ST_INT), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specifier->kindText());
    std::string out;
    auto* next = new TP_type(LOC_UNKNOWN, intern("U"), nullptr, nullptr);
    SemanticValue value = reduceTraced(517, {valueOf(typeId(c.specifier)), 0, valueOf(next)}, out);
    if (c.cancelled) {
      EXPECT_EQ(value, 0u);
      EXPECT_NE(out.find(": template parameter can be type param"), std::string::npos);
    } else {
      auto* param = nodeOf<TemplateParameter>(value);
      ASSERT_TRUE(param->isTP_nontype());
      EXPECT_EQ(param->next, next);
    }
  }
  // Production 516 takes no following parameters, so the list ends here.
  EXPECT_EQ(nodeOf<TemplateParameter>(reduce(516, {valueOf(typeId(simple(ST_INT)))}))->next,
            nullptr);
}

TEST_F(ClassTemplateActionsTest, TemplateArgumentWithUnparenthesizedGreaterThan) {
  // Each call builds a fresh "x > y", since the ambiguity links below change the nodes and must
  // not be shared.
  auto greater = [&] { return new E_binary(var("x"), BIN_GREATER, var("y")); };
  // Production 528 passes on the list after the comma, which the kept argument below gets as next.
  auto* tail = nodeOf<TemplateArgument>(reduce(528, {0, valueOf(new TA_type(
                                                            typeId(simple(ST_INT)), nullptr))}));

  std::string out;
  // The first ">" outside parentheses closes a template argument list, so an argument read as "x >
  // y" cannot be right and its reading is cancelled.
  EXPECT_EQ(reduceTraced(530, {valueOf(greater()), 0}, out), 0u);
  EXPECT_NE(out.find(": template argument has unparenthesized greater-than operator"),
            std::string::npos);

  // Deep inside an operand it still counts; inside parentheses it does not.
  Expression* nested = new E_binary(var("a"), BIN_PLUS, greater());
  EXPECT_EQ(reduce(530, {valueOf(nested), 0}), 0u);
  auto* kept = nodeOf<TemplateArgument>(
      reduce(530, {valueOf(new E_grouping(greater())), valueOf(tail)}));
  ASSERT_TRUE(kept->isTA_nontype());
  EXPECT_EQ(kept->next, tail);

  // Of several readings, those with the operator go and the others stay.
  Expression* first = greater();
  Expression* second = var("x");
  Expression* third = greater();
  Expression* fourth = new E_unary(UNY_MINUS, var("x"));
  // The chain is first, second, third, fourth, with the operator in first and third. Dropping the
  // head as well as a middle entry covers both ways of unlinking.
  first->addAmbiguity(second);
  second->addAmbiguity(third);
  third->addAmbiguity(fourth);
  auto* filtered = nodeOf<TemplateArgument>(reduceTraced(530, {valueOf(first), 0}, out));
  Expression* survivor = filtered->asTA_nontype()->expr;
  // The head was removed, so the argument must hold second, now linked straight to fourth.
  EXPECT_EQ(survivor, second);
  EXPECT_EQ(survivor->ambiguity, fourth);
  EXPECT_EQ(fourth->ambiguity, nullptr);
  // One trace line is expected for each removed reading, two in all.
  size_t lines = 0;
  for (size_t at = out.find("removed an ambiguous UGTO alternative"); at != std::string::npos;
       at = out.find("removed an ambiguous UGTO alternative", at + 1)) {
    lines++;
  }
  EXPECT_EQ(lines, 2u);

  // When no reading survives, the chain stays as it was.
  Expression* onlyA = greater();
  Expression* onlyB = greater();
  onlyA->addAmbiguity(onlyB);
  Expression* head = onlyA;
  // True means that every reading has the operator and the caller should cancel. The head is
  // passed by reference because filtering can replace it, but in this case it stays onlyA with its
  // link intact.
  EXPECT_TRUE(filterUgtoAlternatives(head));
  EXPECT_EQ(head, onlyA);
  EXPECT_EQ(onlyA->ambiguity, onlyB);

  auto* typeArg = nodeOf<TemplateArgument>(reduce(529, {valueOf(typeId(simple(ST_INT))), 0}));
  EXPECT_TRUE(typeArg->isTA_type());
}

TEST_F(ClassTemplateActionsTest, HandlersAndExceptionSpecifications) {
  // "catch (...)" still gets a type id, with a nameless declarator, so code can follow
  // typeId->decl without a null check; isEllipsis() tells it from a typed handler.
  auto* ellipsis = nodeOf<Handler>(reduce(537, {0, 0, 0, 0, valueOf(block())}, 5));
  EXPECT_TRUE(ellipsis->isEllipsis());
  EXPECT_EQ(ellipsis->typeId->decl->decl->asD_name()->name, nullptr);

  auto* param = nodeOf<ASTTypeId>(reduce(538, {valueOf(typeName("E")), valueOf(dName("e"))}));
  EXPECT_EQ(param->decl->getDeclaredName()->getName(), intern("e"));
  auto* typed = nodeOf<Handler>(reduce(536, {0, 0, valueOf(param), 0, valueOf(block())}));
  EXPECT_FALSE(typed->isEllipsis());
  auto* tryStmt = nodeOf<S_try>(reduce(533, {0, valueOf(block()), valueOf(typed)}));
  EXPECT_EQ(tryStmt->handlers, typed);

  // A bare "throw;" rethrows the current exception and has no operand, so expr is null.
  EXPECT_EQ(nodeOf<E_throw>(reduce(541, {0}))->expr, nullptr);
  Expression* thrown = var("x");
  EXPECT_EQ(nodeOf<E_throw>(reduce(542, {0, valueOf(thrown)}))->expr, thrown);

  // "throw()" permits no exceptions, so it must yield a node with an empty type list. A null value
  // would mean that no specification was written, which permits any exception.
  auto* nothing = nodeOf<ExceptionSpec>(reduce(544, {0, 0, 0}));
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->types, nullptr);
  ASTTypeId* types = typeId(simple(ST_INT));
  EXPECT_EQ(nodeOf<ExceptionSpec>(reduce(545, {0, 0, valueOf(types), 0}))->types, types);
}

TEST_F(ClassTemplateActionsTest, NamespaceDefinitionTakesOverTheForms) {
  SemanticValue body = valueOf(newTranslationUnit());
  auto* a = new TF_asm(LOC_UNKNOWN, nullptr);
  auto* b = new TF_asm(LOC_UNKNOWN, nullptr);
  nodeOf<TranslationUnit>(body)->topForms.append(a);
  nodeOf<TranslationUnit>(body)->topForms.append(b);
  // The body's forms move from the TranslationUnit into the namespace in source order. A value of
  // 0 for the name makes the namespace unnamed.
  auto* ns = nodeOf<TF_namespaceDefn>(reduce(548, {0, 0, 0, body, 0}));
  EXPECT_EQ(ns->name, nullptr);
  ASSERT_EQ(ns->forms.count(), 2);
  EXPECT_EQ(ns->forms.first(), a);
  EXPECT_EQ(ns->forms.last(), b);

  auto* named = nodeOf<TF_namespaceDefn>(
      reduce(548, {0, name("N"), 0, valueOf(newTranslationUnit()), 0}));
  EXPECT_EQ(named->name, intern("N"));
  // An empty body gives an empty list, not a cancelled reading.
  EXPECT_TRUE(named->forms.isEmpty());
}

TEST_F(ClassTemplateActionsTest, UsingDeclarationsAliasesAndExplicitInstantiations) {
  auto* alias = nodeOf<ND_alias>(reduce(549, {0, name("A"), 0, valueOf(pqName("B")), 0}));
  EXPECT_EQ(alias->alias, intern("A"));
  EXPECT_EQ(alias->original->getName(), intern("B"));
  EXPECT_TRUE(nodeOf<NamespaceDecl>(reduce(550, {0, valueOf(pqName("x")), 0}))->isND_usingDecl());
  EXPECT_TRUE(
      nodeOf<NamespaceDecl>(reduce(551, {0, 0, valueOf(pqName("N")), 0}))->isND_usingDir());

  // An access declaration, a qualified name without "using", has the same effect as a using
  // declaration and gets the same node kind.
  auto* access = nodeOf<Member>(reduce(419, {valueOf(pqName("x")), 0}));
  ASSERT_TRUE(access->isMR_usingDecl());
  EXPECT_EQ(access->asMR_usingDecl()->decl->name->getName(), intern("x"));
  EXPECT_TRUE(nodeOf<Member>(reduce(420, {0, valueOf(pqName("y")), 0}))->isMR_usingDecl());

  auto* decl = new Declaration(0, simple(ST_INT), nullptr);
  EXPECT_EQ(nodeOf<TF_explicitInst>(reduce(531, {0, valueOf(decl)}))->d, decl);
  // This form has one more value in front, so the declaration is the third value instead of the
  // second.
  EXPECT_EQ(nodeOf<TF_explicitInst>(reduce(532, {0, 0, valueOf(decl)}))->d, decl);
}

// Some values are given to one parse alone because actions change them or take them apart. Another
// parse then finds 0 in that slot, and its action must cancel the reading with a message naming
// what was taken, without reading the null.
TEST_F(ClassTemplateActionsTest, ValuesTakenByAnotherParseCancelTheReading) {
  struct Case {
    int production;
    int slot;  // the value another parse took
    const char* what;
  };
  const Case cases[] = {
      {388, 1, "declaration specifier"}, {389, 1, "declaration specifier"},
      {417, 1, "declaration specifier"}, {418, 1, "declaration specifier"},
      {412, 1, "member list"},           {413, 1, "member list"},
      {548, 4, "translation unit"},      {398, 5, "member list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.production);
    // Production 398 pops a class name even when it cancels, so it needs one to pop; the check
    // after the loop confirms that none is left.
    if (c.production == 398) parser.pushClassName(intern("S"));
    // The other slots hold real nodes, so the single null is what causes the cancellation.
    std::vector<SemanticValue> rhs(7, valueOf(block()));
    rhs[c.slot - 1] = 0;
    std::string out;
    {
      TraceChannel cancel("cancel");
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(reduceProduction(&parser, c.production, rhs.data(), LOC_UNKNOWN), 0u);
      out = ::testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(out.find(std::string(c.what) + " already taken by another parse"),
              std::string::npos)
        << out;
  }
  // The class body ended even though its reading was cancelled.
  EXPECT_TRUE(parser.classNameStack.isEmpty());
}

TEST_F(ClassTemplateActionsTest, PassedValuesAreTheRightSymbols) {
  struct Case {
    int production;
    int k;
  };
  const Case cases[] = {{397, 2}, {440, 2}, {461, 2}, {510, 3}, {511, 4}, {521, 2}, {528, 2}};
  for (const Case& c : cases) {
    // Slot k holds 100 + k, so the result tells which value was passed: 510 must give 103 and 511
    // must give 104. These are not pointers, so the actions must not read them.
    std::vector<SemanticValue> rhs = {101, 102, 103, 104, 105};
    EXPECT_EQ(reduceProduction(&parser, c.production, rhs.data(), LOC_UNKNOWN),
              SemanticValue(100 + c.k))
        << "production " << c.production;
  }
}

}  // namespace
}  // namespace norba
