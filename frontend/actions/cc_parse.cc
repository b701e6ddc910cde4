/*
 * Connects the grammar's actions to the parser: it routes a reduction to the function for its
 * production range, joins competing readings as ambiguity alternatives, and decides which finished
 * values may stand. Semantic values are integers that carry node pointers, and for the
 * nonterminals that can be rejected zero means a cancelled reduction. The nonterminal number
 * selects the node type of each cast, so the enum and the switches have to agree with the grammar.
 * The shape checks report what they reject on the "cancel" trace channel, while internal defects
 * end in failAssertion.
 */
#include "frontend/actions/cc_parse.h"

#include <iostream>

#include "frontend/ast/ambiguity_links.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/parser/cc_parse_tables.h"
#include "frontend/parser/cc_symbol_names.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_parse";

// The grammar's nonterminal numbers that have a copy, merge or keep rule.
enum CCNonterminal {
  // These values have to match the numbering in the parse tables, since the switches below compare
  // them directly with the nonterm passed in.
  NT_TranslationUnit = 4,
  NT_IdExpression = 9,
  NT_UnqualifiedId = 10,
  NT_PQualifiedId = 11,
  NT_PostfixExpression = 13,
  NT_ExpressionList = 16,
  NT_UnaryExpression = 18,
  NT_DirectNewDeclarator = 24,
  NT_NameAfterDot = 27,
  NT_NAD1 = 28,
  NT_NAD2 = 29,
  NT_CastExpression = 30,
  NT_BinExp_high = 31,
  NT_BinExp_mid = 32,
  NT_BinaryExpression = 33,
  NT_ConditionalExpression = 34,
  NT_Expression = 37,
  NT_Statement = 42,
  NT_Condition = 46,
  NT_ForInitStatement = 48,
  NT_Declaration = 49,
  NT_SimpleDeclaration = 51,
  NT_DeclSpecifier = 52,
  NT_ElaboratedOrSpecifier = 53,
  NT_PQTypeName = 65,
  NT_PQTypeName_ncc = 66,
  NT_PQTypeName_notfirst = 67,
  NT_InitDeclarator = 74,
  NT_InitializerList = 80,
  NT_DirectDeclarator = 82,
  NT_PQDtorName = 83,
  NT_PtrToMemberName = 84,
  NT_DirectAbstractDeclarator = 92,
  NT_ParameterDeclaration = 95,
  NT_ParameterDeclarator = 96,
  NT_FunctionDefinition = 97,
  NT_FDDeclarator = 98,
  NT_ClassHeadNameOpt = 102,
  NT_ClassHeadName = 103,
  NT_MemberDeclarationSeqOpt = 105,
  NT_MemberDeclaration = 107,
  NT_CDtorProtoDecl = 108,
  NT_PQClassName = 119,
  NT_TemplateDeclaration = 128,
  NT_TemplateParameterList = 130,
  NT_TemplateArgument = 137,
  NT_UnqualifiedDeclarator = 143,
  NT_TypeofTypeSpecifier = 152,
  NT_KandRFunctionDefinition = 174,
  NT_KandRFunctionDefinitionImplInt = 175,
  NT_KandRInitDeclarator = 179,
  NT_KandRDirectDeclarator = 181,
};

template <class T>
T* nodeOf(SemanticValue value) {
  // The cast is unchecked and adjusts no address, so T has to fit the pointer type the value was
  // made from.
  return reinterpret_cast<T*>(value);
}

SemanticValue valueOf(void const* node) { return reinterpret_cast<SemanticValue>(node); }

// Joins `right` to the alternatives of `left` with the class's own join;
// `left` stays in the tree.
template <class Node>
SemanticValue joinIntoLeft(SemanticValue left, SemanticValue right) {
  nodeOf<Node>(left)->addAmbiguity(nodeOf<Node>(right));
  return left;
}

int identityReclassify(UserActions*, int oldTokenType, SemanticValue) { return oldTokenType; }

FeString describeSymbol(const char* name, SemanticValue value) {
  FeStringBuilder text;
  // Only the last five decimal digits are shown, without leading zeros: 1234567 prints as 34567
  // and 1200042 as 42, so different nodes can show the same number.
  text << name << "(" << static_cast<unsigned long>(value % 100000) << ")";
  return text;
}

bool isNameOrElaborated(TypeSpecifier const* specifier) {
  return specifier && (specifier->isTS_name() || specifier->isTS_elaborated());
}

bool isGlobalQualifiedName(PQName const* name) {
  // A null qualifier stands for a leading ::, so ::x matches while A::x does not.
  return name && name->isPQ_qualifier() && name->asPQ_qualifierC()->qualifier == nullptr;
}

// Rejecting declarators without a function at the core here is what lets keepFunctionDefinition
// treat such a declarator as an internal failure.
bool keepFDDeclarator(IDeclarator const* decl) {
  if (decl->innermostIsFunctionDeclarator()) return true;
  traceLine("cancel", "rejecting FDDeclarator w/o D_func at bottom");
  return false;
}

bool keepUnqualifiedDeclarator(IDeclarator const* decl) {
  // Nameless declarators and plain names pass; a name with a qualifier, such as A::x or ::x, is
  // rejected.
  if (!decl->getDeclaredName() || !decl->getDeclaredName()->isPQ_qualifier()) return true;
  traceStream("cancel") << locationText(decl->loc).c_str() << ": qualified UnqualifiedDeclarator\n";
  return false;
}

}  // namespace

CCParse::CCParse(StringInternTable& stringTable, const LanguageOptions& lang)
    : CCParseShareable(stringTable, lang) {}

SemanticValue reduceProduction(UserActions* context, int production, SemanticValue const* values,
                               SourceLocation loc) {
  CCParse& parser = *static_cast<CCParse*>(context);
  // The chain relies on the LAST_ constants rising in the order tested, each range starting just
  // after the previous one. A number below the first range or above the last reaches the failure
  // at the end.
  if (production < FIRST_EXPRESSION_PRODUCTION) {
    // Falls through to the failure below.
  } else if (production <= LAST_EXPRESSION_PRODUCTION) {
    return reduceExpressionProduction(parser, production, values, loc);
  } else if (production <= LAST_STATEMENT_PRODUCTION) {
    return reduceStatementProduction(parser, production, values, loc);
  } else if (production <= LAST_DECLARATION_PRODUCTION) {
    return reduceDeclarationProduction(parser, production, values, loc);
  } else if (production <= LAST_CLASS_TEMPLATE_PRODUCTION) {
    return reduceClassTemplateProduction(parser, production, values, loc);
  } else if (production <= LAST_EXTENSION_PRODUCTION) {
    return reduceExtensionProduction(parser, production, values, loc);
  }
  // No return follows, so failAssertion must not come back.
  failAssertion("!\"invalid production code\"", kAssertSource, __LINE__);
}

ReductionFunction CCParse::reductionFunction() { return &reduceProduction; }

SemanticValue CCParse::copyTerminalValue(int, SemanticValue sval) { return sval; }

SemanticValue CCParse::copyNonterminalValue(int nonterm, SemanticValue sval) {
  // The listed nonterminals give zero instead of a second pointer to the same node, so the node
  // stays with one holder and an action that receives the copy must cope with null. The others
  // share the pointer.
  switch (nonterm) {
    case NT_TranslationUnit:
    case NT_DeclSpecifier:
    case NT_ElaboratedOrSpecifier:
    case NT_InitializerList:
    case NT_MemberDeclarationSeqOpt:
      return 0;
    default:
      return sval;
  }
}

void CCParse::freeTerminalValue(int, SemanticValue) {}

// Releasing the node here would leave other holders dangling, because copyNonterminalValue can
// hand out the same pointer again.
void CCParse::freeNonterminalValue(int, SemanticValue) {}

SemanticValue CCParse::mergeAlternatives(int nonterm, SemanticValue left, SemanticValue right,
                                         SourceLocation loc) {
  // The group a case sits in fixes the type both values are cast to, so a nonterminal added here
  // must go with the node type its actions return.
  switch (nonterm) {
    case NT_IdExpression:
    case NT_UnqualifiedId:
    case NT_PQualifiedId:
    case NT_NameAfterDot:
    case NT_NAD1:
    case NT_NAD2:
    case NT_PQTypeName:
    case NT_PQTypeName_ncc:
    case NT_PQTypeName_notfirst:
    case NT_PQDtorName:
    case NT_PtrToMemberName:
    case NT_ClassHeadNameOpt:
    case NT_ClassHeadName:
    case NT_PQClassName:
      // Names use a static merge that returns the node to keep, so callers must use the result and
      // not assume that left survives.
      return valueOf(PQName::mergeAmbiguous(nodeOf<PQName>(left), nodeOf<PQName>(right)));
    case NT_PostfixExpression:
    case NT_UnaryExpression:
    case NT_CastExpression:
    case NT_BinExp_high:
    case NT_BinExp_mid:
    case NT_BinaryExpression:
    case NT_ConditionalExpression:
    case NT_Expression:
      return joinIntoLeft<Expression>(left, right);
    case NT_ExpressionList:
      return joinIntoLeft<ArgExpression>(left, right);
    case NT_Statement:
    case NT_ForInitStatement:
      return joinIntoLeft<Statement>(left, right);
    case NT_Condition:
      return joinIntoLeft<Condition>(left, right);
    case NT_Declaration:
      return joinIntoLeft<TopForm>(left, right);
    case NT_InitDeclarator:
    case NT_ParameterDeclarator:
    case NT_KandRInitDeclarator:
      return joinIntoLeft<Declarator>(left, right);
    case NT_ParameterDeclaration:
      return joinIntoLeft<ASTTypeId>(left, right);
    case NT_TemplateParameterList:
      return joinIntoLeft<TemplateParameter>(left, right);
    case NT_TemplateArgument:
      return joinIntoLeft<TemplateArgument>(left, right);
    case NT_TypeofTypeSpecifier:
      prependSingleAlternative(nodeOf<ASTTypeof>(left), nodeOf<ASTTypeof>(right));
      return left;
    default:
      break;
  }
  // Printed first because the assertion text is fixed and does not say which nonterminal lacked a
  // rule.
  std::cout << locationText(loc).c_str() << ": error: there is no action to merge nonterm "
            << nonterminalSymbolName(nonterm) << "\n";
  // A grammar defect: the parse cannot go on, so it ends with an internal
  // check failure rather than with the process.
  failAssertion("!\"no merge action for this nonterminal\"", kAssertSource, __LINE__);
}

// The productions whose action returns its first value as it is (a unit production of the
// expression chain, a name or literal passed up, a statement part).
bool CCParse::passesFirstValue(int production) const {
  // These are raw production numbers, so renumbering the grammar makes the list stale; an unlisted
  // number answers false.
  switch (production) {
    case 0: case 1: case 2: case 5: case 6: case 14: case 18: case 23: case 28: case 29:
    case 34: case 65:
    case 66: case 70: case 78: case 94:
    case 101: case 103:
    case 114: case 117: case 127: case 134: case 142: case 145: case 147: case 159:
    case 162: case 163: case 165:
    case 166: case 167: case 194: case 201: case 202:
      return true;
    default:
      return false;
  }
}

// Must list each nonterminal that acceptNonterminalValue checks further, because one left out here
// is accepted before that switch is reached.
bool CCParse::mayRejectValue(int nonterm) const {
  // A null value of these is a reduction an action cancelled (e.g. its shared
  // specifier was taken by another parse, or a K&R definition whose parts were
  // cancelled): it cannot stand. Some are checked further when not null.
  switch (nonterm) {
    case NT_DirectNewDeclarator:
    case NT_Statement:
    case NT_Declaration:
    case NT_DirectDeclarator:
    case NT_DirectAbstractDeclarator:
    case NT_ParameterDeclaration:
    case NT_MemberDeclaration:
    case NT_CDtorProtoDecl:
    case NT_TemplateDeclaration:
    case NT_TemplateParameterList:
    case NT_TemplateArgument:
    case NT_KandRDirectDeclarator:
    case NT_KandRFunctionDefinition:
    case NT_KandRFunctionDefinitionImplInt:
    case NT_SimpleDeclaration:
    case NT_FunctionDefinition:
    case NT_FDDeclarator:
    case NT_UnqualifiedDeclarator:
      return true;
    default:
      return false;
  }
}

bool CCParse::acceptNonterminalValue(int nonterm, SemanticValue sval) {
  // Unlisted nonterminals are accepted even when zero, which lets through the zeros that
  // copyNonterminalValue gives for values such as NT_DeclSpecifier.
  if (!mayRejectValue(nonterm)) return true;
  if (sval == 0) return false;
  switch (nonterm) {
    case NT_SimpleDeclaration:
      return keepTypenameColonColonName(nodeOf<Declaration>(sval));
    case NT_FunctionDefinition:
      return keepFunctionDefinition(nodeOf<Function>(sval));
    case NT_FDDeclarator:
      return keepFDDeclarator(nodeOf<IDeclarator>(sval));
    case NT_UnqualifiedDeclarator:
      return keepUnqualifiedDeclarator(nodeOf<IDeclarator>(sval));
    default:
      return true;
  }
}

ReclassifyFunction CCParse::tokenReclassifier() { return &identityReclassify; }

FeString CCParse::describeTerminal(int term, SemanticValue sval) {
  return describeSymbol(terminalSymbolName(term), sval);
}

FeString CCParse::describeNonterminal(int nonterm, SemanticValue sval) {
  return describeSymbol(nonterminalSymbolName(nonterm), sval);
}

const char* CCParse::terminalSymbolName(int term) { return ccTerminalName(term); }

const char* CCParse::nonterminalSymbolName(int nonterm) { return ccNonterminalName(nonterm); }

ParseTables* CCParse::createTables() { return makeGrammarTables(); }

// Rejects a declaration such as A ::x; whose tokens can also be read as the single qualified name
// A::x. It needs a named or elaborated type followed by a declarator that, once function and array
// layers are stripped, is a name starting with ::. A declaration such as int ::x; is therefore
// kept.
bool keepTypenameColonColonName(Declaration const* decl) {
  if (!isNameOrElaborated(decl->spec)) return true;
  if (!decl->decllist) return true;
  // Only the first declarator matters, since it alone stands right after the type specifier.
  IDeclarator const* d = decl->decllist->decl;
  while (d && !d->isD_name()) {
    if (d->isD_func()) {
      d = d->asD_funcC()->base;
    } else if (d->isD_array()) {
      d = d->asD_arrayC()->base;
    } else {
      // Another kind of layer, such as the pointer in A *::x, ends the search and keeps the
      // declaration.
      return true;
    }
  }
  if (!d || !isGlobalQualifiedName(d->asD_nameC()->name)) return true;
  traceStream("cancel") << locationText(d->loc).c_str() << ": TYPENAME ::NAME\n";
  return false;
}

// Applies the same rule to definitions: A ::f() { } is dropped because its start can also be read
// as the name A::f with no return type. A null return specifier is kept, as isNameOrElaborated is
// false for it.
bool keepFunctionDefinition(Function const* f) {
  IDeclarator const* decl = f->nameAndParams->decl;
  if (!decl->innermostIsFunctionDeclarator()) {
    failAssertion("should not happen anymore due to use of FDDeclarator", kAssertSource, __LINE__);
  }
  if (!isNameOrElaborated(f->retspec)) return true;
  if (!isGlobalQualifiedName(decl->getDeclaredName())) return true;
  traceLine("cancel", "rejecting TYPENAME ::NAME");
  return false;
}

std::ostream& writeSourceLoc(std::ostream& os, SourceLocation loc) {
  return os << locationText(loc).c_str();
}

}  // namespace norba
