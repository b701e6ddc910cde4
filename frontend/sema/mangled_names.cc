/*
 * Spells types and template arguments as text by recursive descent. The text of a derived type is
 * split around the place of a declarator: the left and right functions walk the same chain of
 * types, and a parenthesis opened by one is closed by the other, so their cases must change
 * together. The chain ends in an atomic type, whose class template parameters can lead back into
 * the type text. No state is shared between calls; only the template argument printer writes into
 * a builder owned by its caller.
 */
#include "frontend/sema/mangled_names.h"

#include "frontend/ast/cc_flags.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "mangle";

// Unnamed classes or enums of the same keyword become indistinguishable in the text.
const char* nameOrAnonymous(const char* name) { return name ? name : "/*anonymous*/"; }

// A declarator around a function or an array needs parentheses.
bool needsParens(const Type* t) { return t->isFunctionType() || t->isArrayType(); }

}  // namespace

// For the arguments int and 3 this appends "<TYPE-int, INT-3>", and for an empty list "<>".
FeStringBuilder& appendMangledArgs(FeStringBuilder& sb, const STemplateArgumentList& args) {
  sb << "<";
  bool first = true;
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    if (!first) sb << ", ";
    first = false;
    const STemplateArgument* arg = static_cast<const STemplateArgument*>(it.data());
    switch (arg->kind) {
      case STemplateArgument::STA_TYPE:
        sb << "TYPE-" << mangledTypeText(arg->typeValue());
        break;
      case STemplateArgument::STA_INT:
        sb << "INT-" << arg->intValue();
        break;
      case STemplateArgument::STA_REF:
      case STemplateArgument::STA_PTR:
      case STemplateArgument::STA_MEMBER_PTR:
        // Only the variable's type is written, not which variable it is, so two objects of one
        // type give equal text.
        sb << "OBJECT-" << mangledTypeText(arg->varValue()->type);
        break;
      case STemplateArgument::STA_DEPEXPR:
        sb << "DEPEXPR-" << exprToString(arg->exprValue());
        break;
      case STemplateArgument::STA_NONE:
        xfailure("STA_NONE should never occur here");
      case STemplateArgument::STA_TEMPLATE:
        xfailure("STA_TEMPLATE is not implemented");
      default:
        xfailure("Illegal STemplateArgument::kind");
    }
  }
  sb << ">";
  return sb;
}

FeString mangledTypeText(const Type* type) {
  // Handled apart because the left text of an atomic type ends in a blank meant for a declarator;
  // a plain int thus gives "int", not "int ".
  if (type->isCVAtomicType()) {
    const CVAtomicType* cvat = type->asCVAtomicTypeC();
    return mangledAtomicText(cvat->atomic) + cvFlagsSuffix(cvat->cv);
  }
  return mangledLeftText(type) + mangledRightText(type);
}

FeString mangledLeftText(const Type* type) {
  FeStringBuilder sb;
  switch (type->getTag()) {
    case Type::T_ATOMIC: {
      const CVAtomicType* cvat = type->asCVAtomicTypeC();
      sb << mangledAtomicText(cvat->atomic) << cvFlagsSuffix(cvat->cv) << " ";
      break;
    }
    case Type::T_POINTER:
    case Type::T_REFERENCE: {
      const Type* at = type->getAtType();
      sb << mangledLeftText(at);
      // The function or array suffix would otherwise bind before the "*" or "&". A pointer to an
      // array of 3 ints has the left part "int (*" and the right part ")[3]".
      if (needsParens(at)) sb << "(";
      sb << (type->isPointerType() ? "*" : "&");
      if (type->getCVFlags() != CV_NONE) sb << cvFlagsSuffix(type->getCVFlags()) << " ";
      break;
    }
    case Type::T_FUNCTION: {
      const FunctionType* ft = type->asFunctionTypeC();
      if (!ft->hasFlag(FF_CTOR | FF_DTOR)) sb << mangledLeftText(ft->retType);
      // Stays open until the right text of the function, which begins with the matching ")".
      sb << "(";
      break;
    }
    case Type::T_ARRAY:
      sb << mangledLeftText(type->asArrayTypeC()->eltType);
      break;
    case Type::T_POINTERTOMEMBER: {
      const PointerToMemberType* ptm = type->asPointerToMemberTypeC();
      sb << mangledLeftText(ptm->atType) << " ";
      if (needsParens(ptm->atType)) sb << "(";
      sb << mangledAtomicText(ptm->inClassNAT) << "::*" << cvFlagsSuffix(ptm->cv);
      break;
    }
    default:
      xfailure("bad tag");
  }
  return sb.str();
}

FeString mangledRightText(const Type* type) {
  FeStringBuilder sb;
  switch (type->getTag()) {
    case Type::T_ATOMIC:
      break;
    case Type::T_POINTER:
    case Type::T_REFERENCE:
    case Type::T_POINTERTOMEMBER: {
      const Type* at = type->getAtType();
      if (needsParens(at)) sb << ")";
      sb << mangledRightText(at);
      break;
    }
    case Type::T_FUNCTION: {
      const FunctionType* ft = type->asFunctionTypeC();
      sb << ")(";
      int count = 0;
      for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
        count++;
        // The receiver is taken to be the first parameter. A marker replaces its type, so the
        // class of the method does not show in the text.
        if (count == 1 && ft->isMethod()) {
          sb << "/*m*/ ";
          continue;
        }
        // No separator directly after the receiver.
        if (count > (ft->isMethod() ? 2 : 1)) sb << ", ";
        sb << mangledParamTypeText(static_cast<const Variable*>(it.data()));
      }
      if (ft->acceptsVarargs()) {
        if (count > 0) sb << ", ";
        sb << "...";
      }
      sb << ")";
      // The receiver's own type was not printed, so its cv flags go here; otherwise a const method
      // and a non-const one would read the same.
      if (ft->isMethod() && ft->getReceiverCV() != CV_NONE) {
        sb << " " << cvFlagsText(ft->getReceiverCV());
      }
      // What follows the declarator in the return type comes after the parameters: a function
      // without parameters returning a pointer to an array of 3 ints gives "int (*()())[3]".
      sb << mangledRightText(ft->retType);
      break;
    }
    case Type::T_ARRAY: {
      const ArrayType* at = type->asArrayTypeC();
      // A negative size marks an array without a stated size; zero is printed as "[0]".
      if (at->size < 0) {
        sb << "[]";
      } else {
        sb << "[" << at->size << "]";
      }
      sb << mangledRightText(at->eltType);
      break;
    }
    default:
      xfailure("bad tag");
  }
  return sb.str();
}

FeString mangledAtomicText(const AtomicType* atomic) {
  FeStringBuilder sb;
  switch (atomic->getTag()) {
    case AtomicType::T_SIMPLE:
      sb << simpleTypeName(atomic->asSimpleTypeC()->type);
      break;
    case AtomicType::T_COMPOUND: {
      const CompoundType* ct = atomic->asCompoundTypeC();
      const TemplateInfo* ti = ct->templateInfo();
      // With parameters of its own, a class template S reads like "template <class T> struct S"; a
      // class without template info reads "struct S".
      const bool ownParams = ti && ti->params.isNotEmpty();
      if (ownParams) sb << mangledParamsText(*ti) << " ";
      // A specialisation or instantiation is written as its bare name.
      if (!ti || ownParams) sb << compoundKeywordName(ct->keyword) << " ";
      sb << nameOrAnonymous(ct->name);
      break;
    }
    case AtomicType::T_ENUM:
      sb << "enum " << nameOrAnonymous(atomic->asEnumTypeC()->name);
      break;
    case AtomicType::T_TYPEVAR:
      sb << "TVAR";
      break;
    case AtomicType::T_PSEUDOINSTANTIATION:
      sb << atomic->toString();
      break;
    default:
      xfailure("bad tag");
  }
  return sb.str();
}

FeString mangledParamsText(const TemplateParamList& params) {
  FeStringBuilder sb("template <");
  bool first = true;
  for (PtrListIter it(params.params); !it.isDone(); it.adv()) {
    if (!first) sb << ", ";
    first = false;
    const Variable* param = static_cast<const Variable*>(it.data());
    if (param->type->isTypeVariable()) {
      const char* name = param->type->asTypeVariableC()->name;
      sb << "class " << (name ? name : "");
    } else {
      // The name of a non-type parameter is left out, so an int parameter N adds just "int".
      sb << mangledTypeText(param->type);
    }
  }
  sb << ">";
  return sb.str();
}

FeString mangledParamTypeText(const Variable* variable) {
  // Returns before any cv flags are looked at, whereas the general type text would append them to
  // "TVAR".
  if (variable->type->isTypeVariable()) return FeString("TVAR");
  return mangledTypeText(variable->type);
}

}  // namespace norba
