// Actions of the declaration productions: top-level forms, declaration
// specifiers and the modifier sets they gather, type specifiers and type
// names, enumerations, asm and linkage specifications, init-declarators and
// initializers. The declarators follow in declarator_actions.cc.
#include <string>

#include "frontend/actions/cc_parse.h"
#include "frontend/actions/declaration_action_support.h"
#include "frontend/actions/declarator_rules.h"
#include "frontend/actions/rhs_values.h"
#include "frontend/base/speed_shortcuts.h"

namespace norba {
namespace declaration_actions {

namespace {

// How a type specifier is written in a declaration specifier (productions
// 219 to 228) or in a plain type specifier (278 to 285): the positions of its
// parts among the right-hand side's symbols, 0 for a part left out.
enum TypePart { NAMED_TYPE, TYPE_KEYWORDS, ELABORATED_OR_SPECIFIER, TYPEOF_TYPE };

struct TypeSpecifierForm {
  int production;
  TypePart part;
  int leadingSet;   // modifier set before the type, or 0
  int type;         // the type's own symbol
  int trailingSet;  // modifier set after the type
  bool gccTypedefBug;  // a dropped type keyword follows a type name
  bool declSpecifier;  // yields a Declaration with the declaration flags
};

const TypeSpecifierForm typeSpecifierForms[] = {
    {219, NAMED_TYPE, 0, 1, 2, false, true},
    {220, NAMED_TYPE, 1, 2, 3, false, true},
    {221, TYPE_KEYWORDS, 0, 1, 2, false, true},
    {222, TYPE_KEYWORDS, 1, 2, 3, false, true},
    {223, ELABORATED_OR_SPECIFIER, 0, 1, 2, false, true},
    {224, ELABORATED_OR_SPECIFIER, 1, 2, 3, false, true},
    {225, TYPEOF_TYPE, 0, 1, 2, false, true},
    {226, TYPEOF_TYPE, 1, 2, 3, false, true},
    {227, NAMED_TYPE, 0, 1, 3, true, true},
    {228, NAMED_TYPE, 1, 2, 4, true, true},
    {278, NAMED_TYPE, 0, 1, 2, false, false},
    {279, NAMED_TYPE, 1, 2, 3, false, false},
    {280, TYPE_KEYWORDS, 0, 1, 2, false, false},
    {281, TYPE_KEYWORDS, 1, 2, 3, false, false},
    {282, ELABORATED_OR_SPECIFIER, 0, 1, 2, false, false},
    {283, ELABORATED_OR_SPECIFIER, 1, 2, 3, false, false},
    {284, TYPEOF_TYPE, 0, 1, 2, false, false},
    {285, TYPEOF_TYPE, 1, 2, 3, false, false},
};

const TypeSpecifierForm* typeSpecifierForm(int production) {
  // The forms hold two runs of productions; most productions asked about are in neither.
  if (speedShortcutsOn && (production < 219 || production > 285 || (production > 228 && production < 278))) {
    return nullptr;
  }
  for (const TypeSpecifierForm& form : typeSpecifierForms) {
    if (form.production == production) return &form;
  }
  return nullptr;
}

class DeclarationReducer : public RhsValues {
 public:
  DeclarationReducer(CCParse& parser, SemanticValue const* values, SourceLocation loc)
      : RhsValues(values), parser(parser), loc(loc) {}
  DeclarationReducer(const DeclarationReducer&) = delete;
  DeclarationReducer& operator=(const DeclarationReducer&) = delete;

  SemanticValue reduce(int production);

 private:
  ModifierSet modifiers(int k) const { return modifiersOf(at(k)); }

  ModifierSet combine(ModifierSet set, ModifierSet added) {
    return parser.combineTypeKeywords(loc, set, added);
  }
  StringRef intern(const std::string& text) { return parser.str.add(text.c_str()); }

  SemanticValue topForm(TopForm* form) { return valueOf<TopForm>(form); }
  SemanticValue implicitIntDeclaration();
  SemanticValue typeSpecifierValue(const TypeSpecifierForm& form);
  TypeSpecifier* typeSpecifier(const TypeSpecifierForm& form, ModifierSet modifiers);
  SemanticValue fillDeclaration(SemanticValue declSpecifier, Declarator* decllist);
  SemanticValue qualifiedName(StringRef qualifier, TemplateArgument* templArgs,
                                  int restSymbol);
  SemanticValue destructorName(int identifierSymbol, TemplateArgument* templArgs);
  TemplateArgument* templateUsed(int argumentsSymbol);
  SemanticValue enumSpecifier(StringRef name, int elementsSymbol);
  SemanticValue linkInitDeclarator(int restSymbol);
  SemanticValue designated(Designator* designators, int initSymbol);

  CCParse& parser;
  SourceLocation loc;
};

SemanticValue DeclarationReducer::implicitIntDeclaration() {
  if (!parser.lang.allowImplicitInt) {
    traceCancel(loc, "implicit-int top-level Declaration in non-implicit-int language");
    return 0;
  }
  TypeSpecifier* specifier = new TS_simple(loc, ST_IMPLICIT_INT);
  Declaration* declaration =
      new Declaration(modifiers(1) & UM_DECL_FLAGS, specifier, node<Declarator>(2));
  return topForm(new TF_decl(loc, declaration));
}

// A declaration specifier is the Declaration whose flags come from the
// modifier set and whose type specifier also takes its cv bits; a plain type
// specifier takes the cv bits only.
SemanticValue DeclarationReducer::typeSpecifierValue(const TypeSpecifierForm& form) {
  ModifierSet set = modifiers(form.trailingSet);
  if (form.leadingSet) set = combine(modifiers(form.leadingSet), set);
  if (form.gccTypedefBug) {
    parser.diagnose(parser.lang.typedefWithTypeKeyword, loc,
                    "typedef and type keyword in a single type specifier (gcc2 bug accepts it)");
  }
  TypeSpecifier* specifier = typeSpecifier(form, set);
  if (!specifier) return 0;
  if (!form.declSpecifier) return valueOf<TypeSpecifier>(specifier);
  return valueOf<Declaration>(new Declaration(set & UM_DECL_FLAGS, specifier, nullptr));
}

TypeSpecifier* DeclarationReducer::typeSpecifier(const TypeSpecifierForm& form,
                                                 ModifierSet set) {
  TypeSpecifier* specifier = nullptr;
  switch (form.part) {
    case NAMED_TYPE:
      specifier = new TS_name(loc, node<PQName>(form.type), false);
      break;
    case TYPE_KEYWORDS: {
      ModifierSet keywords = combine(modifiers(form.type), modifiers(form.trailingSet));
      specifier = new TS_simple(loc, parser.simpleTypeFromKeywords(loc, keywords));
      break;
    }
    case ELABORATED_OR_SPECIFIER:
      // The specifier is changed in place, so the parser gives it to one
      // parse only; another parse over it finds no value and ends here.
      specifier = node<TypeSpecifier>(form.type);
      if (!specifier) {
        traceCancel(loc, "type specifier already taken by another parse");
        return nullptr;
      }
      break;
    case TYPEOF_TYPE:
      specifier = new TS_typeof(loc, node<ASTTypeof>(form.type));
      break;
  }
  specifier->cv |= set & UM_CV_FLAGS;
  return specifier;
}

SemanticValue DeclarationReducer::fillDeclaration(SemanticValue declSpecifier,
                                                  Declarator* decllist) {
  Declaration* declaration = nodeOf<Declaration>(declSpecifier);
  if (!declaration) {
    // As for the specifier above: the node was given to another parse.
    traceCancel(loc, "declaration specifier already taken by another parse");
    return 0;
  }
  if (decllist) declaration->decllist = decllist;
  return valueOf<Declaration>(declaration);
}

SemanticValue DeclarationReducer::qualifiedName(StringRef qualifier,
                                                    TemplateArgument* templArgs,
                                                    int restSymbol) {
  return valueOf<PQName>(new PQ_qualifier(loc, qualifier, templArgs, node<PQName>(restSymbol)));
}

SemanticValue DeclarationReducer::destructorName(int identifierSymbol,
                                                 TemplateArgument* templArgs) {
  StringRef name = intern(std::string("~") + text(identifierSymbol));
  if (templArgs) return valueOf<PQName>(new PQ_template(loc, name, templArgs));
  return valueOf<PQName>(new PQ_name(loc, name));
}

// The keyword "template" before a template name: a marker heads the
// arguments.
TemplateArgument* DeclarationReducer::templateUsed(int argumentsSymbol) {
  return new TA_templateUsed(node<TemplateArgument>(argumentsSymbol));
}

SemanticValue DeclarationReducer::enumSpecifier(StringRef name, int elementsSymbol) {
  return valueOf<TypeSpecifier>(new TS_enumSpec(loc, name, node<Enumerator>(elementsSymbol)));
}

SemanticValue DeclarationReducer::linkInitDeclarator(int restSymbol) {
  Declarator* head = node<Declarator>(1);
  head->setNextAcrossAmbiguities(node<Declarator>(restSymbol));
  return valueOf<Declarator>(head);
}

SemanticValue DeclarationReducer::designated(Designator* designators, int initSymbol) {
  return valueOf<Initializer>(new IN_designated(loc, designators, node<Initializer>(initSymbol)));
}

SemanticValue DeclarationReducer::reduce(int production) {
  if (const TypeSpecifierForm* form = typeSpecifierForm(production)) {
    return typeSpecifierValue(*form);
  }
  switch (production) {
    // Declaration: a form at file level.
    case 204: return topForm(new TF_decl(loc, node<Declaration>(1)));
    case 205: return topForm(new TF_func(loc, node<Function>(1)));
    case 206: return topForm(new TF_template(loc, node<TemplateDeclaration>(1)));
    case 207:
    case 208: return at(1);
    case 209: return topForm(new TF_asm(loc, node<E_stringLit>(1)));
    case 210: return at(1);
    case 211: return topForm(new TF_namespaceDecl(loc, node<NamespaceDecl>(1)));
    case 212:
    case 213:
    case 214: return topForm(new TF_func(loc, node<Function>(1)));
    case 215: return implicitIntDeclaration();

    // BlockDeclaration, SimpleDeclaration.
    case 216: return at(1);
    case 217: return fillDeclaration(at(1), node<Declarator>(2));
    case 218: return fillDeclaration(at(1), nullptr);

    // ElaboratedOrSpecifier.
    case 229:
    case 230:
    case 231: return at(1);

    // The modifier-set sequences: each joins the next keyword's bit.
    case 232: return at(1);
    case 233: return combine(modifiers(1), modifiers(2));
    case 234: return 0;
    case 235: return at(1);
    case 236: return 0;
    case 237:
    case 238: return combine(modifiers(1), modifiers(2));
    case 239: return at(1);
    case 240: return combine(modifiers(1), modifiers(2));
    case 241: return 0;
    case 242: return at(1);
    case 243: return 0;
    case 244:
    case 245: return combine(modifiers(1), modifiers(2));

    // UberModifier, UberCVQualifier, UberTypeKeyword: one bit each; an
    // attribute adds nothing.
    case 246: return DF_AUTO;
    case 247: return DF_REGISTER;
    case 248: return DF_STATIC;
    case 249: return DF_EXTERN;
    case 250: return DF_MUTABLE;
    case 251: return DF_INLINE;
    case 252: return DF_VIRTUAL;
    case 253: return DF_FRIEND;
    case 254: return DF_TYPEDEF;
    case 255: case 259: return CV_CONST;
    case 256: case 260: return CV_VOLATILE;
    case 257: case 261: return CV_RESTRICT;
    case 258: case 262: return 0;
    case 263: return UM_CHAR;
    case 264: return UM_WCHAR_T;
    case 265: return UM_BOOL;
    case 266: return UM_SHORT;
    case 267: return UM_INT;
    case 268: return UM_LONG;
    case 269: return UM_SIGNED;
    case 270: return UM_UNSIGNED;
    case 271: return UM_FLOAT;
    case 272: return UM_DOUBLE;
    case 273: return UM_VOID;

    // ElaboratedTypeSpecifier.
    case 274:
      return valueOf<TypeSpecifier>(
          new TS_elaborated(loc, static_cast<TypeIntr>(at(1)), node<PQName>(2)));
    case 275: return valueOf<TypeSpecifier>(new TS_elaborated(loc, TI_ENUM, node<PQName>(2)));
    case 276: return valueOf<TypeSpecifier>(new TS_name(loc, node<PQName>(2), true));
    case 277: return valueOf<TypeSpecifier>(new TS_elaborated(loc, TI_ENUM, node<PQName>(3)));

    // PQTypeName, PQTypeName_ncc, PQTypeName_notfirst.
    case 286: return at(1);
    case 287: return qualifiedName(nullptr, nullptr, 2);
    case 288: return valueOf<PQName>(new PQ_name(loc, text(1)));
    case 289: return at(1);
    case 290: return qualifiedName(text(1), nullptr, 3);
    case 291: return qualifiedName(text(1), node<TemplateArgument>(3), 6);
    case 292: return at(1);
    case 293: {
      PQ_template* name = node<PQName>(2)->asPQ_template();
      name->templArgs = new TA_templateUsed(name->templArgs);
      return valueOf<PQName>(name);
    }
    case 294: return qualifiedName(text(2), templateUsed(4), 7);

    // EnumSpecifier, EnumeratorListOpt, EnumeratorDefinition.
    case 295: return enumSpecifier(nullptr, 3);
    case 296: return enumSpecifier(text(2), 4);
    case 297: return enumSpecifier(nullptr, 4);
    case 298: return enumSpecifier(node<PQName>(3)->getName(), 5);
    case 299: return 0;
    case 300: return at(1);
    case 301:
      return valueOf<Enumerator>(fakeListPrepend(node<Enumerator>(3), node<Enumerator>(1)));
    case 302: return valueOf<Enumerator>(new Enumerator(loc, text(1), nullptr));
    case 303: return valueOf<Enumerator>(new Enumerator(loc, text(1), node<Expression>(3)));

    // AsmDefinition: the text; qualifiers and operand constraints are dropped.
    case 304: return at(3);
    case 305:
    case 306: return at(4);
    case 307: return at(3);

    // LinkageSpecification.
    case 308:
      return topForm(new TF_linkage(loc, text(2), node<TranslationUnit>(4)));
    case 309: return topForm(new TF_one_linkage(loc, text(2), node<TopForm>(3)));

    // InitDeclaratorList, InitDeclarator.
    case 310: return at(1);
    case 311: return linkInitDeclarator(3);
    case 312: return linkInitDeclarator(4);
    case 313: return valueOf<Declarator>(new Declarator(node<IDeclarator>(1), nullptr));
    case 314:
      return valueOf<Declarator>(new Declarator(node<IDeclarator>(1), node<Initializer>(2)));

    // Initializer, SimpleInitializerClause, InitializerClause.
    case 315: return at(2);
    case 316: return valueOf<Initializer>(new IN_ctor(loc, node<ArgExpression>(2)));
    case 317: return valueOf<Initializer>(new IN_expr(loc, node<Expression>(1)));
    case 318:
    case 319: return at(1);
    case 320: return designated(new FieldDesignator(loc, text(1)), 3);
    case 321: return designated(node<Designator>(1), 3);
    case 322: return designated(node<Designator>(1), 2);

    // CompoundInitializer, CommaOpt, InitializerList.
    case 323: return at(2);
    case 324:
      return valueOf<Initializer>(new IN_compound(loc, new OwnerTailList<Initializer>));
    case 325:
    case 326: return 0;
    case 327: {
      OwnerTailList<Initializer>* inits = new OwnerTailList<Initializer>;
      inits->append(node<Initializer>(1));
      return valueOf<Initializer>(new IN_compound(loc, inits));
    }
    case 328: {
      Initializer* list = node<Initializer>(1);
      if (!list) {
        // The list is filled in place, so the parser gives it to one parse
        // only; another parse over it finds no value and ends here.
        traceCancel(loc, "initializer list already taken by another parse");
        return 0;
      }
      list->asIN_compound()->inits.append(node<Initializer>(3));
      return at(1);
    }

    // PQDtorName, PtrToMemberName.
    case 344: return destructorName(2, nullptr);
    case 345: return destructorName(2, node<TemplateArgument>(4));
    case 346: return qualifiedName(text(1), nullptr, 3);
    case 347: return qualifiedName(text(1), node<TemplateArgument>(3), 6);
    case 348: return qualifiedName(text(2), templateUsed(4), 7);
    case 349: return at(1);
  }
  return reduceDeclaratorProduction(parser, production, values, loc);
}

}  // namespace
}  // namespace declaration_actions

SemanticValue reduceDeclarationProduction(CCParse& parser, int production,
                                          SemanticValue const* values, SourceLocation loc) {
  declaration_actions::DeclarationReducer reducer(parser, values, loc);
  return reducer.reduce(production);
}

}  // namespace norba
