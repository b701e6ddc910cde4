/*
 * Builds K&R function definitions by hand and checks how makeKandRFunction turns an identifier
 * list and the declarations after it into an ordinary parameter list. The fixture's define()
 * chains the names and declarations, and paramsOf, typeOf and nameOf read the finished function
 * back. The declarations stay with the fixture while the parameters are new nodes that each test
 * must free. The second fixture covers the step that drops implicit-int parameters from an
 * abstract declarator, first called directly and then through newFunctionDeclarator.
 */
#include <memory>
#include <string>
#include <vector>

#include "actions_test_support.h"
#include "frontend/actions/kandr.h"

namespace norba {
namespace {

class KandRTest : public ActionsTest {
 protected:
  // The text is interned, so a test can compare a resulting name with intern() of the same text.
  PQ_name* identifier(const char* text, SourceLocation loc) {
    return new PQ_name(loc, intern(text));
  }
  IDeclarator* named(const char* text, SourceLocation loc = LOC_UNKNOWN) {
    return new D_name(loc, identifier(text, loc));
  }
  // A parameter declaration statement: one type, several declarators.
  Statement* declaration(SimpleTypeId id, std::vector<IDeclarator*> declarators) {
    // Prepending from the last declarator to the first keeps the written order: for {a, c} the
    // loop makes c, then a with c as its next.
    Declarator* list = nullptr;
    for (auto it = declarators.rbegin(); it != declarators.rend(); ++it) {
      Declarator* d = new Declarator(*it, nullptr);
      d->next = list;
      list = d;
    }
    return new S_decl(LOC_UNKNOWN, new Declaration(DF_NONE, new TS_simple(LOC_UNKNOWN, id), list));
  }
  // The location of the identifier at `position` in the list.
  static SourceLocation listLocation(size_t position) {
    // Positions 0, 1 and 2 give 3, 5 and 7, as the names stand in f(a,b,c). Each identifier thus
    // has its own location, and a test can tell which one a parameter took.
    return testLocation(1, 3 + 2 * static_cast<int>(position));
  }
  // f(names...) decls... { }, each identifier at its listLocation.
  Function* define(std::vector<const char*> names, std::vector<Statement*> decls) {
    // Stays null for an empty vector, so f() is built with no identifiers.
    PQ_name* list = nullptr;
    // The test reads i before the decrement, so the body sees size - 1 down to 0 and the unsigned
    // index is never used after wrapping.
    for (size_t i = names.size(); i-- > 0;) {
      PQ_name* id = identifier(names[i], listLocation(i));
      if (list) id->setNext(list);
      list = id;
    }
    IDeclarator* declarator =
        new D_func(LOC_UNKNOWN, named("f"), nullptr, CV_NONE, nullptr, list);
    // Held by the fixture, not by the function, so the declarations outlive this call and a test
    // can compare them with the parameters. The next define() deletes them.
    paramDecls.reset(new S_compound(LOC_UNKNOWN, new OwnerTailList<Statement>()));
    for (Statement* s : decls) paramDecls->stmts.append(s);
    // The specifier has no declarators of its own. Its static flag and implicit int are there to
    // be found again in the function's dflags and retspec.
    Declaration* specifier =
        new Declaration(DF_STATIC, new TS_simple(LOC_UNKNOWN, ST_IMPLICIT_INT), nullptr);
    return makeKandRFunction(parser, LOC_UNKNOWN, specifier, declarator, paramDecls.get(),
                             new S_compound(LOC_UNKNOWN, new OwnerTailList<Statement>()));
  }
  // Reads the function declarator closest to the name, which is the one that holds the parameters
  // even when the function returns a pointer to a function.
  static std::vector<ASTTypeId*> paramsOf(Function* f) {
    std::vector<ASTTypeId*> params;
    for (ASTTypeId* p = f->nameAndParams->decl->innermostFunc()->params; p; p = p->next) {
      params.push_back(p);
    }
    return params;
  }
  static SimpleTypeId typeOf(ASTTypeId const* param) { return param->spec->asTS_simpleC()->id; }
  static StringRef nameOf(ASTTypeId const* param) {
    return param->decl->getDeclaredName()->getName();
  }

  std::unique_ptr<S_compound> paramDecls;
  // The parameters are owned by no node of the function (the list is a
  // linked list); the test frees them.
  void freeParams(Function* f) {
    // paramsOf copies the pointers into a vector first, so no next is read from a deleted node. It
    // also needs the declarator, so f is deleted last.
    for (ASTTypeId* p : paramsOf(f)) delete p;
    delete f;
  }
};

TEST_F(KandRTest, InnermostFuncIsTheOneClosestToTheName) {
  // (*f(int))(char)
  D_func* inner = new D_func(LOC_UNKNOWN, named("f"), nullptr, CV_NONE, nullptr, nullptr);
  std::unique_ptr<IDeclarator> outer(new D_func(
      LOC_UNKNOWN, new D_grouping(LOC_UNKNOWN, new D_pointer(LOC_UNKNOWN, CV_NONE, inner)),
      nullptr, CV_NONE, nullptr, nullptr));
  EXPECT_EQ(outer->innermostFunc(), inner);
  // With no function declarator on the way to the name the answer is null, so callers have to test
  // for it.
  std::unique_ptr<IDeclarator> plain(new D_pointer(LOC_UNKNOWN, CV_NONE, named("p")));
  EXPECT_EQ(plain->innermostFunc(), nullptr);
}

TEST_F(KandRTest, UndeclaredNamesBecomeIntInListOrder) {
  // f(a, b) char *b; { }
  Function* f = define({"a", "b"}, {declaration(ST_CHAR, {new D_pointer(LOC_UNKNOWN, CV_NONE,
                                                                         named("b", testLocation(2, 7)))})});
  EXPECT_EQ(f->dflags, DF_STATIC);
  // The return type stays ST_IMPLICIT_INT, unlike the undeclared parameter below, which becomes a
  // plain ST_INT.
  EXPECT_EQ(f->retspec->asTS_simple()->id, ST_IMPLICIT_INT);
  std::vector<ASTTypeId*> params = paramsOf(f);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(nameOf(params[0]), intern("a"));
  EXPECT_EQ(typeOf(params[0]), ST_INT);
  // Nothing declares a, so the int made for it takes the location of the identifier itself.
  EXPECT_EQ(params[0]->spec->loc, listLocation(0));
  EXPECT_EQ(params[0]->decl->decl->loc, listLocation(0));
  EXPECT_EQ(nameOf(params[1]), intern("b"));
  EXPECT_EQ(typeOf(params[1]), ST_CHAR);
  EXPECT_TRUE(params[1]->decl->decl->isD_pointer());
  // The outermost declarator node of b is given the place of b in the identifier list, not the
  // place where b is declared.
  EXPECT_EQ(params[1]->decl->decl->loc, listLocation(1));
  // The declarations are copied, not moved.
  EXPECT_NE(params[1]->spec, paramDecls->stmts.first()->asS_decl()->decl->spec);
  EXPECT_EQ(parser.errors, 0);
  freeParams(f);
}

TEST_F(KandRTest, DeclarationsDecideTheParameterTypes) {
  struct Case {
    const char* what;
    std::vector<Statement*> decls;
    SimpleTypeId expected;
  };
  // f(a) int a, c; { } drops c; f(a) int a; double a; { } takes the later one.
  Case cases[] = {
      {"unlisted name dropped", {declaration(ST_INT, {named("a"), named("c")})}, ST_INT},
      {"later declaration wins",
       {declaration(ST_INT, {named("a")}), declaration(ST_DOUBLE, {named("a")})},
       ST_DOUBLE},
  };
  for (Case& c : cases) {
    // define() hands the statements of the case to paramDecls, which deletes them later, so a case
    // can be run only once.
    Function* f = define({"a"}, c.decls);
    std::vector<ASTTypeId*> params = paramsOf(f);
    ASSERT_EQ(params.size(), 1u) << c.what;
    EXPECT_EQ(typeOf(params[0]), c.expected) << c.what;
    freeParams(f);
  }
}

TEST_F(KandRTest, RepeatedIdentifierIsAnErrorWithAParameterEach) {
  ::testing::internal::CaptureStdout();
  // Three times a gives two errors, one for each repeat after the first. All three identifiers
  // still become parameters, so the count matches the list, and the one declaration of a gives
  // each of them its type.
  Function* f = define({"a", "a", "a"}, {declaration(ST_CHAR, {named("a")})});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(parser.errors, 2);
  EXPECT_NE(out.find(": error: duplicate parameter name in identifier list: a\n"),
            std::string::npos)
      << out;
  std::vector<ASTTypeId*> params = paramsOf(f);
  ASSERT_EQ(params.size(), 3u);
  // Separate nodes matter because freeParams deletes each entry of the list: a shared one would be
  // deleted twice.
  EXPECT_NE(params[0], params[1]);
  EXPECT_NE(params[1], params[2]);
  for (ASTTypeId* p : params) EXPECT_EQ(typeOf(p), ST_CHAR);
  EXPECT_EQ(params[2]->decl->decl->loc, listLocation(2));
  freeParams(f);
}

class ImplicitIntFilterTest : public KandRTest {
 protected:
  // A null text makes a parameter without a name: its D_name is there but holds no PQ_name.
  ASTTypeId* param(SimpleTypeId id, const char* text) {
    return new ASTTypeId(new TS_simple(LOC_UNKNOWN, id),
                         new Declarator(text ? named(text) : new D_name(LOC_UNKNOWN, nullptr),
                                        nullptr));
  }
  // Links the given nodes in place through next and returns the first, or null for an empty
  // vector. Ownership stays with the caller.
  ASTTypeId* list(std::vector<ASTTypeId*> params) {
    for (size_t i = 1; i < params.size(); i++) params[i - 1]->next = params[i];
    return params.empty() ? nullptr : params.front();
  }
};

TEST_F(ImplicitIntFilterTest, AbstractBaseDropsImplicitIntParameters) {
  TraceChannel cancel("cancel");
  std::unique_ptr<IDeclarator> abstract(new D_name(LOC_UNKNOWN, nullptr));
  // The filter unlinks parameters without deleting them, so the test keeps owning both.
  std::unique_ptr<ASTTypeId> a(param(ST_IMPLICIT_INT, "a"));
  std::unique_ptr<ASTTypeId> b(param(ST_IMPLICIT_INT, "b"));
  ASTTypeId* params = list({a.get(), b.get()});
  ::testing::internal::CaptureStdout();
  // Both parameters are implicit int, so both are dropped, with one trace line each. The head is
  // passed by reference and ends up null, and the result is false because nothing is left.
  EXPECT_FALSE(parser.filterImplicitIntFirstParam(33, abstract.get(), params));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "%%% cancel: 33: implicit-int function first param\n"
            "%%% cancel: 33: implicit-int function first param\n");
  EXPECT_EQ(params, nullptr);

  std::unique_ptr<ASTTypeId> intA(param(ST_INT, "a"));
  params = list({intA.get(), param(ST_IMPLICIT_INT, "b")});
  // Taken before the filter runs, since the filter clears intA->next and the dropped node could
  // not be reached afterwards.
  std::unique_ptr<ASTTypeId> dropped(intA->next);
  ::testing::internal::CaptureStdout();
  // One parameter with a written type is enough for true. The list shrinks from int a, b to int a.
  EXPECT_TRUE(parser.filterImplicitIntFirstParam(33, abstract.get(), params));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(params, intA.get());
  EXPECT_EQ(intA->next, nullptr);
}

TEST_F(ImplicitIntFilterTest, NamedBaseOrNoParametersKeepsAll) {
  std::unique_ptr<IDeclarator> namedBase(named("f"));
  std::unique_ptr<ASTTypeId> a(param(ST_IMPLICIT_INT, "a"));
  ASTTypeId* params = a.get();
  EXPECT_TRUE(parser.filterImplicitIntFirstParam(0, namedBase.get(), params));
  EXPECT_EQ(params, a.get());
  std::unique_ptr<IDeclarator> abstract(new D_name(LOC_UNKNOWN, nullptr));
  ASTTypeId* none = nullptr;
  // A list that was empty from the start gives true, unlike one that the filter has emptied.
  EXPECT_TRUE(parser.filterImplicitIntFirstParam(0, abstract.get(), none));
}

TEST_F(ImplicitIntFilterTest, FunctionDeclaratorFiltersOnlyWithImplicitInt) {
  std::unique_ptr<ASTTypeId> a(param(ST_IMPLICIT_INT, "a"));
  std::unique_ptr<IDeclarator> abstract(new D_name(LOC_UNKNOWN, nullptr));
  lang.allowImplicitInt = true;
  // The only parameter is filtered out, so no declarator is made. The abstract base is not taken
  // over either and remains the test's to delete.
  EXPECT_EQ(newFunctionDeclarator(parser, 0, abstract.get(), a.get(), CV_NONE, nullptr, nullptr),
            nullptr);
  lang.allowImplicitInt = false;
  // Without implicit int the same parameter is kept. The new D_func owns its base but not the
  // parameters, so a is still deleted by its own pointer.
  std::unique_ptr<D_func> kept(newFunctionDeclarator(
      parser, 0, new D_name(LOC_UNKNOWN, nullptr), a.get(), CV_CONST, nullptr, nullptr));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->params, a.get());
  EXPECT_EQ(kept->cv, CV_CONST);
}

}  // namespace
}  // namespace norba
