// The C and ML texts of types.
#include "frontend/types/type_printing.h"

#include <iostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

// An inner type whose declarator needs parentheses around what wraps it.
bool isWrapped(const Type* t) { return t->isFunctionType() || t->isArrayType(); }

// The parentheses depend on the type pointed at, since the suffixes of functions and arrays bind
// tighter than a star. A pointer to an array of 3 int gets the left half "int (*" and a right half
// starting ")[3]". Both helpers must test the same type or the brackets won't pair.
const char* wrapOpen(const Type* inner) { return isWrapped(inner) ? "(" : ""; }
const char* wrapClose(const Type* inner) { return isWrapped(inner) ? ")" : ""; }

// " const " and the like: after a pointer's star, and in front of the ML
// text of a qualified pointer; nothing without cv.
FeString cvWithBlank(CvQualifiers cv) { return cv ? cvFlagsSuffix(cv) + " " : FeString(); }

// Only a null name counts as anonymous; an empty one is printed as it is.
const char* nameOrAnonymous(StringRef name, const char* anonymous) {
  return name ? name : anonymous;
}
}  // namespace

bool TypePrintSwitches::typePrintingEnabled = true;
bool TypePrintSwitches::printTypesAsML = false;

void checkTypePrintingEnabled() {
  if (!TypePrintSwitches::typePrintingEnabled) xfailure("suspended during TypePrinterC::print");
}

FeString cvFlagsSuffix(CvQualifiers cv) {
  return cv ? FeString(" ") + cvFlagsText(cv) : FeString();
}

FeString typeVariableMLText(const char* name) {
  return FeString("typevar-'") + (name ? name : "") + "'";
}

FeString pseudoInstantiationMLText(const char* templateName, const STemplateArgumentList& args) {
  return FeString("psuedoinstantiation-'") + (templateName ? templateName : "") + "'" +
         templateArgsToString(args);
}

// -- Atomic types

FeString EnumType::toCString() const {
  checkTypePrintingEnabled();
  return FeString("enum ") + nameOrAnonymous(name, "/*anonymous*/");
}

FeString EnumType::toMLString() const {
  FeStringBuilder sb("enum-");
  if (name) {
    sb << "'" << name << "'";
  } else {
    sb << "*anonymous*";
  }
  return sb.str();
}

// Without template info the keyword precedes the name. A template with parameters prints them
// before the keyword; one whose parameter list is empty prints instName alone, with no keyword.
FeString CompoundType::toCString() const {
  checkTypePrintingEnabled();
  FeStringBuilder sb;
  const TemplateInfo* ti = templateInfo();
  if (!ti) {
    sb << compoundKeywordName(keyword) << " ";
  } else if (ti->params.isNotEmpty()) {
    sb << ti->paramsToString() << " " << compoundKeywordName(keyword) << " ";
  }
  sb << nameOrAnonymous(instName, "/*anonymous*/");
  return sb.str();
}

FeString CompoundType::toMLString() const {
  FeStringBuilder sb;
  // Any template info gives this prefix, whether or not there are parameters, and the plain name
  // follows, not instName.
  if (templateInfo()) sb << "template <>";
  sb << compoundKeywordName(keyword) << "-";
  if (name) {
    sb << "'" << name << "'";
  } else {
    sb << "*anonymous*";
  }
  return sb.str();
}

// -- Whole types

FeString Type::toString() const {
  // Checked before the form is chosen, so toString fails while printing is suspended even when the
  // ML form is selected.
  checkTypePrintingEnabled();
  return TypePrintSwitches::printTypesAsML ? toMLString() : toCString();
}

FeString Type::toCString() const {
  checkTypePrintingEnabled();
  // Handled apart because leftString ends in a blank meant for a declarator: this gives "int
  // const", not "int const ".
  if (isCVAtomicType()) {
    const CVAtomicType* cvat = asCVAtomicTypeC();
    return cvat->atomic->toCString() + cvFlagsSuffix(cvat->cv);
  }
  // With no name to print, true makes a function type show empty parentheses in its place, as in
  // "int ()(int)".
  return leftString(true) + rightString(true);
}

FeString Type::toCStringWithName(const char* name) const {
  checkTypePrintingEnabled();
  const bool innerParen = !name || !name[0];
  return leftString(innerParen) + (name ? name : "/*anon*/") + rightString(innerParen);
}

FeString typeToString(const Type* type) { return type->toString(); }

const char* Type::toStaticText() const { return copyToStaticBuffer(toString().c_str()); }

void Type::debugPrint() const { std::cout << toString() << std::endl; }

// -- CVAtomicType

FeString CVAtomicType::leftString(bool) const {
  // The trailing blank separates the type from the star or name that follows.
  return atomic->toCString() + cvFlagsSuffix(cv) + " ";
}

FeString CVAtomicType::toMLString() const {
  return cvFlagsSuffix(cv) + " " + atomic->toMLString();
}

// -- PointerType

FeString PointerType::leftString(bool) const {
  // False keeps a function type from opening its own parenthesis, because wrapOpen already
  // supplies one. For a function taking int and returning int, the halves are "int (*" and
  // ")(int)"; passing true would double the brackets.
  return atType->leftString(false) + wrapOpen(atType) + "*" + cvWithBlank(cv);
}

FeString PointerType::rightString(bool) const {
  return FeString(wrapClose(atType)) + atType->rightString(false);
}

FeString PointerType::toMLString() const {
  return cvWithBlank(cv) + "ptr(" + atType->toMLString() + ")";
}

// -- ReferenceType

FeString ReferenceType::leftString(bool) const {
  return atType->leftString(false) + wrapOpen(atType) + "&";
}

FeString ReferenceType::rightString(bool) const {
  return FeString(wrapClose(atType)) + atType->rightString(false);
}

FeString ReferenceType::toMLString() const { return FeString("ref(") + atType->toMLString() + ")"; }

// -- FunctionType

FeString FunctionType::leftString(bool innerParen) const {
  FeStringBuilder sb;
  // Constructors and destructors are written without a return type.
  if (!hasFlag(FF_CTOR) && !hasFlag(FF_DTOR)) sb << retType->leftString(true);
  if (innerParen) sb << "(";
  return sb.str();
}

FeString FunctionType::rightString(bool innerParen) const {
  // The text is cut around the receiver's cv so that toCStringWithThisCV can put another cv in the
  // same place.
  return rightStringUpToQualifiers(innerParen) + cvFlagsSuffix(getReceiverCV()) +
         rightStringAfterQualifiers();
}

FeString FunctionType::rightStringUpToQualifiers(bool innerParen) const {
  FeStringBuilder sb;
  if (innerParen) sb << ")";
  sb << "(";
  bool printedAny = false;
  bool afterReceiver = false;
  PtrListIter it(params);
  if (isMethod() && !it.isDone()) {
    sb << "/*m: " << static_cast<const Variable*>(it.data())->type->toCString() << " */ ";
    printedAny = true;
    afterReceiver = true;
    it.adv();
  }
  for (; !it.isDone(); it.adv()) {
    if (printedAny && !afterReceiver) sb << ", ";
    sb << static_cast<const Variable*>(it.data())->toParameterText();
    printedAny = true;
    afterReceiver = false;
  }
  if (acceptsVarargs()) {
    if (printedAny) sb << ", ";
    sb << "...";
  }
  sb << ")";
  return sb.str();
}

FeString FunctionType::rightStringAfterQualifiers() const {
  FeStringBuilder sb;
  // A null specification prints nothing, while one with an empty type list prints " throw()".
  if (exnSpec) {
    sb << " throw(";
    const char* separator = "";
    for (PtrListIter it(exnSpec->types); !it.isDone(); it.adv()) {
      sb << separator << static_cast<const Type*>(it.data())->toCString();
      separator = ", ";
    }
    sb << ")";
  }
  // The return type's right half comes last, closing what leftString opened. A function f
  // returning a pointer to an array of 3 int reads "int (*f())[3]".
  sb << extraRightmostSyntax() << retType->rightString(true);
  return sb.str();
}

FeString FunctionType::toCStringWithThisCV(CvQualifiers cv) const {
  checkTypePrintingEnabled();
  return leftString(true) + rightStringUpToQualifiers(true) + cvFlagsSuffix(cv) +
         rightStringAfterQualifiers();
}

FeString FunctionType::toMLString() const {
  FeStringBuilder sb;
  if (hasFlag(FF_CTOR)) sb << "ctor-";
  sb << "fun(retType: " << retType->toMLString();
  // Unlike the C form, this lists a method's receiver as an ordinary parameter.
  for (PtrListIter it(params); !it.isDone(); it.adv()) {
    sb << ", " << static_cast<const Variable*>(it.data())->toMLText();
  }
  sb << ")";
  return sb.str();
}

// -- ArrayType

FeString ArrayType::leftString(bool) const { return eltType->leftString(true); }

FeString ArrayType::rightString(bool) const {
  FeStringBuilder sb;
  // A negative size means unspecified; zero is printed as "[0]".
  if (size < 0) {
    sb << "[]";
  } else {
    sb << "[" << size << "]";
  }
  // The element's suffix follows this one, which keeps dimensions in source order: 2 elements of
  // int[3] give "[2][3]".
  sb << eltType->rightString(true);
  return sb.str();
}

FeString ArrayType::toMLString() const {
  FeStringBuilder sb("array(size:");
  if (size < 0) {
    sb << "unspecified";
  } else {
    sb << size;
  }
  sb << ", " << eltType->toMLString() << ")";
  return sb.str();
}

// -- PointerToMemberType

FeString PointerToMemberType::leftString(bool) const {
  // The class name goes inside the parentheses, so a pointer to a member function of C reads
  // "(C::*" before the closing half.
  return atType->leftString(false) + " " + wrapOpen(atType) +
         nameOrAnonymous(inClassNAT->name, "/*anonymous*/") + "::*" +
         cvFlagsSuffix(cv);
}

FeString PointerToMemberType::rightString(bool) const {
  return FeString(wrapClose(atType)) + atType->rightString(false);
}

FeString PointerToMemberType::toMLString() const {
  return cvWithBlank(cv) + "ptm(" + nameOrAnonymous(inClassNAT->name, "*anonymous*") + ", " +
         atType->toMLString() + ")";
}

// -- The subobject graph

FeString CompoundType::renderSubobjectGraph() const {
  // Builds Graphviz text with one node for each collected subobject. Nodes and edges both use
  // canonName as the key, so it must tell subobjects apart even when their classes share a name;
  // the label carries the readable name and access.
  FeStringBuilder sb;
  sb << "// subobject hierarchy for " << (name ? name : "") << "\n"
     << "digraph \"Subobjects\" {\n";
  PtrList subobjects;
  collectSubobjects(subobjects);
  for (PtrListIter it(subobjects); !it.isDone(); it.adv()) {
    const BaseClassSubobj* s = static_cast<const BaseClassSubobj*>(it.data());
    sb << "  \"" << s->canonName() << "\" [\n"
       << "    label = \"" << (s->ct->name ? s->ct->name : "") << "\\n"
       << accessKeywordName(s->access) << "\"\n"
       << "  ]\n";
    for (PtrListIter p(s->parents); !p.isDone(); p.adv()) {
      const BaseClassSubobj* parent = static_cast<const BaseClassSubobj*>(p.data());
      sb << "  \"" << parent->canonName() << "\" -> \"" << s->canonName() << "\" [\n";
      // Edges run from parent to subobject, and the parent's own virtual flag decides the dashes.
      if (parent->isVirtual) sb << "    style = dashed\n";
      sb << "  ]\n";
    }
  }
  sb << "}\n\n";
  return sb.str();
}

}  // namespace norba
