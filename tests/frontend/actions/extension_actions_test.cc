// The actions of the GNU, K&R and implicit-int extensions, run one reduction
// at a time on hand-made values.
#include <string>
#include <vector>

#include "actions_test_support.h"
#include "tests/support/assertion_capture.h"

namespace norba {
namespace {

// Fixture that builds small syntax nodes by hand and hands them to reductions as right-hand-side
// values. valueOf turns a node pointer into a SemanticValue and nodeOf turns it back, so a test
// can feed one reduction's result into the next. Slots whose content a test does not care about,
// such as punctuation, are passed as 0.
class ExtensionActionsTest : public ActionsTest {
 protected:
  PQ_name* pqName(const char* text) { return new PQ_name(LOC_UNKNOWN, intern(text)); }
  D_name* dName(const char* text) { return new D_name(LOC_UNKNOWN, pqName(text)); }
  S_compound* block() { return new S_compound(LOC_UNKNOWN, new OwnerTailList<Statement>); }
  Expression* var(const char* text) { return new E_variable(pqName(text)); }
  Declaration* declSpecifier(SimpleTypeId id) {
    return new Declaration(0, new TS_simple(LOC_UNKNOWN, id), nullptr);
  }

  // The K&R declarator f(names...) built by the identifier-list actions.
  SemanticValue kandrDeclarator(const char* function, std::vector<const char*> names) {
    SemanticValue list = 0;
    // The identifier-list productions are right recursive: 684 starts a list with the last name
    // and 685 puts one name in front of a finished list. Walking backwards therefore keeps source
    // order. For {"a", "b"}, 684 takes b first, then 685 takes a and the list holding b.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      SemanticValue id = reduce(686, {name(*it)});
      list = list ? reduce(685, {id, 0, list}) : reduce(684, {id});
    }
    // The function's own name goes through 686 like the parameter names, and 683 turns it into the
    // declarator that 678 applies the list to.
    SemanticValue base = reduce(683, {reduce(686, {name(function)})});
    return reduce(678, {base, 0, list, 0});
  }

  // One K&R parameter declaration "<type> <names...>;".
  SemanticValue paramDeclaration(SimpleTypeId id, std::vector<const char*> names) {
    SemanticValue list = 0;
    // Built from the back for the same reason as the identifier list: 673 starts with the last
    // declarator and 674 prepends the others.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      SemanticValue d = reduce(675, {valueOf(dName(*it))});
      list = list ? reduce(674, {d, 0, list}) : reduce(673, {d});
    }
    return reduce(672, {valueOf(declSpecifier(id)), list, 0});
  }
};

// Names and simple types of a parameter list, as "int a, char b".
std::string parameterText(const ASTTypeId* params) {
  std::string text;
  for (const ASTTypeId* p = params; p; p = p->next) {
    if (!text.empty()) text += ", ";
    text += simpleTypeName(p->spec->asTS_simpleC()->id);
    text += " ";
    text += p->decl->getDeclaredName()->getName();
  }
  return text;
}

TEST_F(ExtensionActionsTest, SkippedConstructsYieldNothing) {
  // All six operands are nonzero, so an action that passed one of them through would not return
  // the expected 0.
  std::vector<SemanticValue> rhs = {valueOf(intern("x")), 11, 12, 13, 14, 15};
  for (int production : {563, 564, 566, 567, 570, 574, 580, 583, 590, 620, 655, 657, 661, 664,
                         666}) {
    EXPECT_EQ(reduceProduction(&parser, production, rhs.data(), LOC_UNKNOWN), 0u)
        << "production " << production;
  }
}

TEST_F(ExtensionActionsTest, ModifierAndQualifierBitSets) {
  struct Case {
    int production;
    std::vector<SemanticValue> rhs;
    SemanticValue expected;
  };
  // Declaration flags and cv-qualifiers travel in one SemanticValue, so 694 can merge DF_STATIC
  // with CV_CONST by a plain union of bits. The rows with an empty or zero operand list check that
  // no modifiers give 0.
  const Case cases[] = {
      {584, {}, 0},
      {589, {0}, 0},
      {587, {CV_CONST, CV_VOLATILE}, CV_CONST | CV_VOLATILE},
      {588, {CV_RESTRICT}, CV_RESTRICT},
      {687, {0}, DF_STATIC},
      {688, {0}, DF_EXTERN},
      {689, {0}, CV_CONST},
      {690, {0}, CV_VOLATILE},
      {692, {0}, DF_INLINE},
      {695, {}, 0},
      {694, {DF_STATIC, CV_CONST}, DF_STATIC | CV_CONST},
  };
  for (const Case& c : cases) {
    std::vector<SemanticValue> rhs = c.rhs;
    // The extra element keeps the vector non-empty for productions 584 and 695, which have no
    // operands, so data() points at a real element.
    rhs.push_back(0);
    EXPECT_EQ(reduceProduction(&parser, c.production, rhs.data(), LOC_UNKNOWN), c.expected)
        << "production " << c.production;
  }
  // Combining reports a repeated storage class.
  std::string out;
  reduceCapturing(694, {DF_STATIC, DF_STATIC}, out);
  EXPECT_NE(out.find(": error: duplicate modifier: static"), std::string::npos) << out;
  EXPECT_EQ(parser.errors, 1);
}

TEST_F(ExtensionActionsTest, LabelsThatEndABlockNestTheirRest) {
  // The third argument is the location of the reduction, which the skip statement must carry.
  SemanticValue skip = reduce(557, {}, 9);
  EXPECT_EQ(nodeOf<Statement>(skip)->loc, 9);
  // 558 hands the skip statement on unchanged, which is why the default label's body is the very
  // same node. From here each label becomes the body of the next one, so the chain is built from
  // the innermost statement outwards.
  auto* last = nodeOf<S_default>(reduce(556, {0, 0, reduce(558, {skip})}));
  EXPECT_EQ(last->s, nodeOf<Statement>(skip));
  Expression* lo = var("lo");
  Expression* hi = var("hi");
  auto* range = nodeOf<S_rangeCase>(
      reduce(555, {0, valueOf(lo), 0, valueOf(hi), 0, valueOf(last)}));
  EXPECT_EQ(range->exprLo, lo);
  EXPECT_EQ(range->exprHi, hi);
  auto* single = nodeOf<S_case>(reduce(554, {0, valueOf(var("c")), 0, valueOf(range)}));
  EXPECT_EQ(single->s, range);
  auto* label = nodeOf<S_label>(reduce(553, {name("done"), valueOf(single)}));
  EXPECT_EQ(label->name, intern("done"));
  EXPECT_EQ(label->s, single);
}

TEST_F(ExtensionActionsTest, TypeofAndBuiltinOperands) {
  Expression* operand = var("x");
  auto* full = nodeOf<FullExpression>(reduce(561, {0, 0, valueOf(operand), 0}));
  EXPECT_EQ(full->expr, operand);
  auto* byExpr = nodeOf<ASTTypeof>(reduce(559, {valueOf(full)}));
  ASSERT_TRUE(byExpr->isTS_typeof_expr());
  EXPECT_EQ(byExpr->asTS_typeof_expr()->expr, full);

  // A type without a declared name still has a declarator: a D_name whose name is null.
  auto* type = new ASTTypeId(new TS_simple(LOC_UNKNOWN, ST_INT),
                             new Declarator(new D_name(LOC_UNKNOWN, nullptr), nullptr));
  SemanticValue typeValue = reduce(562, {0, 0, valueOf(type), 0});
  EXPECT_EQ(typeValue, valueOf(type));
  EXPECT_TRUE(nodeOf<ASTTypeof>(reduce(560, {typeValue}))->isTS_typeof_type());

  // The parentheses are kept as an E_grouping node around the operand instead of being dropped.
  auto* grouped = nodeOf<Expression>(reduce(552, {0, valueOf(operand), 0}));
  ASSERT_TRUE(grouped->isE_grouping());
  EXPECT_EQ(grouped->asE_grouping()->expr, operand);
}

TEST_F(ExtensionActionsTest, DesignatorListsLinkEveryAlternative) {
  auto* field = nodeOf<Designator>(reduce(577, {0, name("f")}, 2));
  ASSERT_TRUE(field->isFieldDesignator());
  EXPECT_EQ(field->asFieldDesignator()->id, intern("f"));
  EXPECT_EQ(field->loc, 2);
  auto* index = nodeOf<SubscriptDesignator>(reduce(578, {0, valueOf(var("i")), 0}));
  // A null idx_expr2 is what tells a single index from a range.
  EXPECT_EQ(index->idx_expr2, nullptr);
  Expression* hi = var("hi");
  auto* range = nodeOf<SubscriptDesignator>(
      reduce(579, {0, valueOf(var("lo")), 0, valueOf(hi), 0}));
  EXPECT_EQ(range->idx_expr2, hi);

  // The ambiguity link is set by hand to imitate two readings of the same designator. 576 has to
  // set next on both, or the list would lose its tail when the alternative is chosen.
  auto* alternative = new FieldDesignator(LOC_UNKNOWN, intern("g"));
  index->ambiguity = alternative;
  SemanticValue tail = reduce(575, {valueOf(range)});
  EXPECT_EQ(reduce(576, {valueOf(index), tail}), valueOf(index));
  EXPECT_EQ(index->next, range);
  EXPECT_EQ(alternative->next, range);
  // index already has a successor, so prepending it a second time must trip the assertion and not
  // overwrite the link.
  EXPECT_EQ(failedCondition([&] { reduce(576, {valueOf(index), valueOf(field)}); }),
            "main->next == NULL");
}

TEST_F(ExtensionActionsTest, KandRDefinitionTakesItsParameterTypesFromTheDeclarations) {
  struct Case {
    const char* what;
    std::vector<const char*> identifiers;
    std::vector<std::pair<SimpleTypeId, std::vector<const char*>>> declarations;
    const char* expected;
  };
  // The identifier list decides which parameters exist and their order, and the declarations only
  // supply types. In the first row a has no declaration and falls back to int, while b becomes
  // char. In the second, c is not an identifier of the function and disappears.
  const Case cases[] = {
      {"undeclared names are int", {"a", "b"}, {{ST_CHAR, {"b"}}}, "int a, char b"},
      {"unlisted declarations are dropped", {"a"}, {{ST_LONG_INT, {"a", "c"}}}, "long int a"},
      {"the later declaration wins", {"a"}, {{ST_INT, {"a"}}, {ST_DOUBLE, {"a"}}}, "double a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SemanticValue declarator = kandrDeclarator("f", c.identifiers);
    SemanticValue decls = 0;
    for (const auto& d : c.declarations) {
      SemanticValue one = paramDeclaration(d.first, d.second);
      // Unlike the name lists, this one is left recursive: 671 appends the new declaration to the
      // list so far, so the loop runs forwards.
      decls = decls ? reduce(671, {decls, one}) : reduce(670, {one});
    }
    S_compound* body = block();
    auto* f = nodeOf<Function>(
        reduce(667, {valueOf(declSpecifier(ST_VOID)), declarator, decls, valueOf(body)}));
    EXPECT_EQ(f->retspec->asTS_simple()->id, ST_VOID);
    EXPECT_EQ(f->body, body);
    D_func* df = f->nameAndParams->decl->asD_func();
    EXPECT_EQ(parameterText(df->params), c.expected);
    // The count is of declarations, not of names: "long int a, c" in the second row adds one
    // statement.
    EXPECT_EQ(nodeOf<S_compound>(decls)->stmts.count(), int(c.declarations.size()));
  }
}

TEST_F(ExtensionActionsTest, KandRDefinitionWithoutReturnTypeNeedsImplicitInt) {
  lang.allowImplicitInt = true;
  SemanticValue decls = reduce(670, {paramDeclaration(ST_CHAR, {"a"})});
  // The modifiers arrive as one merged value, and the action splits it: DF_STATIC goes to the
  // function's flags and CV_CONST to the return specifier.
  auto* f = nodeOf<Function>(reduce(669, {DF_STATIC | CV_CONST, kandrDeclarator("f", {"a"}),
                                          decls, valueOf(block())}));
  EXPECT_EQ(f->dflags, DeclFlagSet(DF_STATIC));
  EXPECT_EQ(f->retspec->asTS_simple()->id, ST_IMPLICIT_INT);
  EXPECT_EQ(f->retspec->cv, CV_CONST);
  EXPECT_EQ(parameterText(f->nameAndParams->decl->asD_func()->params), "char a");
  EXPECT_EQ(parser.errors, 0);

  // Without implicit int the definition is an error that fails the parse.
  lang.allowImplicitInt = false;
  std::string out;
  SemanticValue value = reduceCapturing(
      668, {kandrDeclarator("g", {"b"}), reduce(670, {paramDeclaration(ST_INT, {"b"})}),
            valueOf(block())},
      out);
  // The action still yields a node, so the failure shows in the error count and not in a zero
  // value.
  EXPECT_NE(value, 0u);
  EXPECT_EQ(parser.errors, 1);
  EXPECT_NE(out.find(": error: "), std::string::npos) << out;
}

TEST_F(ExtensionActionsTest, KandRReadingsOverATakenSpecifierAreCancelled) {
  struct Case {
    int production;
    std::vector<SemanticValue> rhs;
    bool traced;  // the action itself finds the taken specifier
  };
  // One block fills every operand that is present, even where a declarator belongs, so a row only
  // shows how the action reacts to its zero operand.
  SemanticValue any = valueOf(block());
  // A zero specifier in 667 or 672 is detected by the action and traced. A zero declarator,
  // declaration list or list element comes from a reading that was already cancelled and is passed
  // on silently. In the 669 row the first 0 is just an empty modifier set, and the 0 in the third
  // slot is what cancels it.
  const Case cases[] = {
      {667, {0, any, any, any}, true},  {672, {0, any, 0}, true},
      {667, {any, any, 0, any}, false}, {668, {any, 0, any}, false},
      {669, {0, any, 0, any}, false},   {670, {0}, false},
      {671, {any, 0}, false},           {671, {0, any}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.production);
    std::vector<SemanticValue> rhs = c.rhs;
    std::string out;
    {
      // The channel is on only inside this block, and the captured output is fetched before the
      // next row starts a new capture.
      TraceChannel cancel("cancel");
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(reduceProduction(&parser, c.production, rhs.data(), LOC_UNKNOWN), 0u);
      out = ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(out.find("declaration specifier already taken by another parse") !=
                  std::string::npos,
              c.traced)
        << out;
  }
  // Cancelling a reading must not count as a parse error, since another reading may still succeed.
  EXPECT_EQ(parser.errors, 0);
}

TEST_F(ExtensionActionsTest, KandRDeclarators) {
  auto* grouped = nodeOf<D_grouping>(reduce(682, {0, valueOf(dName("f")), 0}));
  auto* pointer = nodeOf<D_pointer>(reduce(676, {0, CV_CONST, valueOf(grouped)}));
  EXPECT_EQ(pointer->cv, CV_CONST);
  EXPECT_EQ(reduce(677, {valueOf(pointer)}), valueOf(pointer));

  SemanticValue ids = reduce(684, {reduce(686, {name("a")})});
  auto* parenthesized = nodeOf<D_func>(reduce(679, {0, valueOf(dName("f")), 0, 0, ids, 0}));
  // A D_func holds either a K&R name list or a prototype's parameters. The two checks here and the
  // two after 680 cover both forms, each with the other field null.
  EXPECT_EQ(parenthesized->kAndR_params, nodeOf<PQ_name>(ids));
  EXPECT_EQ(parenthesized->params, nullptr);

  auto* param = new ASTTypeId(new TS_simple(LOC_UNKNOWN, ST_INT),
                              new Declarator(dName("x"), nullptr));
  auto* prototyped =
      nodeOf<D_func>(reduce(680, {valueOf(parenthesized), 0, valueOf(param), 0}));
  EXPECT_EQ(prototyped->params, param);
  EXPECT_EQ(prototyped->kAndR_params, nullptr);

  // An array of functions is no reading.
  std::string out;
  {
    TraceChannel cancel("cancel");
    // The base is a D_func, so the action cancels with 0. The same production accepts the plain
    // name v below.
    EXPECT_EQ(reduceCapturing(681, {valueOf(prototyped), 0, 0, 0}, out), 0u);
  }
  EXPECT_NE(out.find(": function returning an array"), std::string::npos) << out;
  Expression* size = var("n");
  auto* array = nodeOf<D_array>(reduce(681, {valueOf(dName("v")), 0, valueOf(size), 0}));
  EXPECT_EQ(array->size, size);
}

TEST_F(ExtensionActionsTest, ImplicitIntFunctionDefinitionsReturnTheCDtorType) {
  struct Case {
    int production;
    std::vector<SemanticValue> modifiers;
    DeclFlagSet dflags;
    CvQualifiers cv;
  };
  // No operand of the 699 rows carries DF_INLINE, so the production adds it itself. Flags and
  // qualifiers may come in separate operands, as in the 698 row, and are still sorted into dflags
  // and cv.
  const Case cases[] = {
      {697, {DF_STATIC}, DF_STATIC, CV_NONE},
      {697, {CV_CONST}, 0, CV_CONST},
      {698, {DF_EXTERN, CV_VOLATILE}, DF_EXTERN, CV_VOLATILE},
      {699, {0, DF_STATIC, 0}, DF_STATIC | DF_INLINE, CV_NONE},
      {699, {0, CV_CONST, DF_EXTERN}, DF_EXTERN | DF_INLINE, CV_CONST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.production);
    std::vector<SemanticValue> rhs = c.modifiers;
    IDeclarator* decl = dName("f");
    S_compound* body = block();
    // The number of leading modifier operands differs by production, so the declarator and body
    // are appended after them.
    rhs.push_back(valueOf(decl));
    rhs.push_back(valueOf(body));
    auto* f = nodeOf<Function>(reduceProduction(&parser, c.production, rhs.data(), 6));
    EXPECT_EQ(f->dflags, c.dflags);
    ASSERT_TRUE(f->retspec->isTS_simple());
    EXPECT_EQ(f->retspec->asTS_simple()->id, ST_CDTOR);
    EXPECT_EQ(f->retspec->cv, c.cv);
    // No specifier was written, so the made-up one takes the location of the reduction.
    EXPECT_EQ(f->retspec->loc, 6);
    EXPECT_EQ(f->nameAndParams->decl, decl);
    EXPECT_EQ(f->body, body);
  }
  EXPECT_EQ(parser.errors, 0);
}

TEST_F(ExtensionActionsTest, QualifiersAloneCastToInt) {
  auto* specifier = nodeOf<TS_simple>(reduce(700, {CV_CONST}));
  EXPECT_EQ(specifier->id, ST_INT);
  EXPECT_EQ(specifier->cv, CV_CONST);
  auto* type = nodeOf<ASTTypeId>(reduce(701, {valueOf(specifier)}));
  EXPECT_EQ(type->spec, specifier);
  // The cast type has no name, but its declarator must exist, because code reading a type id
  // follows decl->decl without a null check, as this line does.
  EXPECT_EQ(type->decl->decl->asD_name()->name, nullptr);
  EXPECT_EQ(parser.errors, 0);
}

}  // namespace
}  // namespace norba
