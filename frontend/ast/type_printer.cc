// C declarator texts of types, written while the types' own texts are
// suspended: a declaration is the type's left text, the name and its right
// text, and a pointer to a function or array puts its star in parentheses.
#include "frontend/ast/type_printer.h"

#include "frontend/ast/print_context.h"
#include "frontend/ast/syntax_printer.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_print";

// Sets the suspension switch for a scope and restores the previous state.
class TypeTextSuspension {
 public:
  // The old state is saved before the switch is changed, so nested suspensions unwind correctly.
  explicit TypeTextSuspension(bool enabled) : saved(TypePrintSwitches::typePrintingEnabled) {
    TypePrintSwitches::typePrintingEnabled = enabled;
  }
  // A copy would restore the switch a second time, possibly after other code had changed it.
  TypeTextSuspension(const TypeTextSuspension&) = delete;
  TypeTextSuspension& operator=(const TypeTextSuspension&) = delete;
  ~TypeTextSuspension() { TypePrintSwitches::typePrintingEnabled = saved; }

 private:
  bool saved;
};

// A function or array target wants its declarator in parentheses.
bool isWrapped(const Type* t) { return t->isFunctionType() || t->isArrayType(); }

const char* orAnonymous(StringRef name) { return name ? name : "/*anonymous*/"; }

// The type variable's name, empty when it has none.
FeString typeVariableText(const Type* type) {
  // The casts hold only for a type variable, so callers test isTypeVariable first.
  const StringRef name = type->asCVAtomicTypeC()->atomic->asNamedAtomicTypeC()->name;
  return name ? FeString(name) : FeString();
}

// Splits a declaration around its name: left yields what precedes it, right what follows. Both
// recurse through the same target types and must get the same innerParen at each level, or the
// parentheses would not pair up.
class CTypeText {
 public:
  // For a pointer to a function taking int x and returning int, with the name f, left gives "int
  // (*" and right gives ")(int x)", so the result is "int (*f)(int x)".
  FeString withName(const Type* type, const char* name) {
    const bool innerParen = !name || !name[0];
    return left(type, innerParen) + (name ? name : "/*anon*/") + right(type, innerParen);
  }

  // An atomic type is handled apart because left would end it with the blank meant to precede a
  // name.
  FeString withoutName(const Type* type) {
    if (type->isCVAtomicType()) {
      const CVAtomicType* cvat = type->asCVAtomicTypeC();
      return atomic(cvat->atomic) + cvFlagsSuffix(cvat->cv);
    }
    return left(type, true) + right(type, true);
  }

 private:
  FeString atomic(const AtomicType* at) {
    switch (at->getTag()) {
      case AtomicType::T_SIMPLE:
        return simpleTypeName(at->asSimpleTypeC()->type);
      case AtomicType::T_COMPOUND:
        return compound(at->asCompoundTypeC());
      case AtomicType::T_ENUM:
        return FeString("enum ") + orAnonymous(at->asEnumTypeC()->name);
      case AtomicType::T_TYPEVAR:
        return at->asNamedAtomicTypeC()->name ? FeString(at->asNamedAtomicTypeC()->name)
                                              : FeString();
      case AtomicType::T_PSEUDOINSTANTIATION:
        return pseudoInstantiation(at->asPseudoInstantiationC());
      case AtomicType::T_DEPENDENTQTYPE: {
        const DependentQType* dq = at->asDependentQTypeC();
        // The qualifier may itself be a dependent type, so it is resolved by recursion; the rest
        // is a syntax tree name that can only print itself to a context.
        return atomic(dq->first) + "::" + printed([dq](PrintContext& env) { dq->rest->print(env); });
      }
      default:
        xfailure("bad tag");
    }
  }

  // "C<args>", the arguments printed as semantic template arguments.
  FeString pseudoInstantiation(const PseudoInstantiation* pi) {
    return printed([pi](PrintContext& env) {
      *env.out << (pi->name ? pi->name : "") << "<";
      // Empty before the first argument and a comma afterwards, so no trailing comma has to be
      // removed.
      const char* separator = "";
      for (PtrListIter it(pi->args.base()); !it.isDone(); it.adv()) {
        *env.out << separator;
        printSTemplateArgument(env, *static_cast<const STemplateArgument*>(it.data()));
        separator = ", ";
      }
      *env.out << ">";
    });
  }

  // What `print` writes through a private code stream over a string, with a
  // context on a C type printer.
  template <typename Print>
  static FeString printed(Print print) {
    // The string builder, streams, printer and context are local to the call, so a nested print
    // cannot mix its output with the text around it.
    FeStringBuilder sb;
    StringBuilderOutStream text(sb);
    CodeOutStream code(text);
    TypePrinterC printer;
    PrintContext env(printer, &code);
    print(env);
    // Must come before the string is read, so that the code stream has completed its output.
    code.finish();
    return sb.str();
  }

  // There are three forms: a class without template information gets its keyword and name, one
  // with its own parameters also gets the parameter list in front, and one with template
  // information but no parameters gets the name alone.
  FeString compound(const CompoundType* ct) {
    FeStringBuilder sb;
    const TemplateInfo* ti = ct->templateInfo();
    const bool ownParams = ti && ti->params.isNotEmpty();
    if (ownParams) sb << ti->paramsToString() << " ";
    if (!ti || ownParams) sb << compoundKeywordName(ct->keyword) << " ";
    sb << orAnonymous(ct->instName);
    return sb.str();
  }

  // Builds the text before the name from the innermost target outwards. Only the function case
  // reads innerParen; the others choose the value for their own target.
  FeString left(const Type* type, bool innerParen) {
    switch (type->getTag()) {
      case Type::T_ATOMIC: {
        const CVAtomicType* cvat = type->asCVAtomicTypeC();
        return atomic(cvat->atomic) + cvFlagsSuffix(cvat->cv) + " ";
      }
      case Type::T_POINTER: {
        const PointerType* pt = type->asPointerTypeC();
        FeStringBuilder sb;
        // The parenthesis opened here is closed by right, which makes the same isWrapped test.
        // Without the pair, a pointer to an array would read as an array of pointers.
        sb << left(pt->atType, false) << (isWrapped(pt->atType) ? "(" : "") << "*";
        // The blank keeps the qualifiers apart from the name that follows.
        if (pt->cv) sb << cvFlagsSuffix(pt->cv) << " ";
        return sb.str();
      }
      case Type::T_REFERENCE: {
        const Type* at = type->asReferenceTypeC()->atType;
        return left(at, false) + (isWrapped(at) ? "(" : "") + "&";
      }
      case Type::T_FUNCTION: {
        const FunctionType* ft = type->asFunctionTypeC();
        FeStringBuilder sb;
        // Constructors and destructors are declared without a return type.
        if (!ft->hasFlag(FF_CTOR) && !ft->hasFlag(FF_DTOR)) sb << left(ft->retType, true);
        if (innerParen) sb << "(";
        return sb.str();
      }
      case Type::T_ARRAY:
        return left(type->asArrayTypeC()->eltType, true);
      case Type::T_POINTERTOMEMBER: {
        const PointerToMemberType* ptm = type->asPointerToMemberTypeC();
        return left(ptm->atType, false) + " " + (isWrapped(ptm->atType) ? "(" : "") +
               orAnonymous(ptm->inClassNAT->name) + "::*" + cvFlagsSuffix(ptm->cv);
      }
      default:
        xfailure("illegal tag");
    }
  }

  // Mirrors left, but works from the name outwards: a pointer first closes its parenthesis and
  // then adds its target's suffix.
  FeString right(const Type* type, bool innerParen) {
    switch (type->getTag()) {
      case Type::T_ATOMIC:
        return FeString();
      case Type::T_POINTER:
      case Type::T_REFERENCE:
      case Type::T_POINTERTOMEMBER: {
        const Type* at = type->getAtType();
        return FeString(isWrapped(at) ? ")" : "") + right(at, false);
      }
      case Type::T_FUNCTION:
        return functionRight(type->asFunctionTypeC(), innerParen);
      case Type::T_ARRAY: {
        const ArrayType* at = type->asArrayTypeC();
        FeStringBuilder sb;
        // A negative size marks an array without a stated size; zero is printed as "[0]".
        if (at->size < 0) {
          sb << "[]";
        } else {
          sb << "[" << at->size << "]";
        }
        // The outer bound comes first, so an array of 2 arrays of 3 ints named a becomes
        // "a[2][3]".
        sb << right(at->eltType, true);
        return sb.str();
      }
      default:
        xfailure("illegal tag");
    }
  }

  FeString functionRight(const FunctionType* ft, bool innerParen) {
    FeStringBuilder sb;
    if (innerParen) sb << ")";
    sb << "(";
    int index = 0;
    for (PtrListIter it(ft->params); !it.isDone(); it.adv(), index++) {
      const Variable* param = static_cast<const Variable*>(it.data());
      // A method's first parameter is its receiver, which C syntax has no place for, so it is
      // written as a comment.
      if (index == 0 && ft->isMethod()) {
        sb << "/*m: " << withoutName(param->type) << " */ ";
        continue;
      }
      // In a method, index 1 is the first real parameter and takes no comma, so the separators
      // start at index 2; otherwise they start at index 1.
      if (index >= 2 || (!ft->isMethod() && index >= 1)) sb << ", ";
      sb << parameter(param);
    }
    if (ft->acceptsVarargs()) {
      if (index > 0) sb << ", ";
      sb << "...";
    }
    sb << ")";
    const CvQualifiers receiverCV = ft->getReceiverCV();
    if (receiverCV) sb << " " << cvFlagsText(receiverCV);
    if (ft->exnSpec) {
      sb << " throw(";
      const char* separator = "";
      for (PtrListIter it(ft->exnSpec->types); !it.isDone(); it.adv()) {
        sb << separator << withoutName(static_cast<const Type*>(it.data()));
        separator = ", ";
      }
      sb << ")";
    }
    // The return type's suffix follows the parameter list. A function f taking int x and returning
    // a pointer to an array of 3 ints becomes "int (*f(int x))[3]".
    sb << right(ft->retType, true);
    return sb.str();
  }

  FeString parameter(const Variable* param) {
    FeStringBuilder sb;
    if (param->type->isTypeVariable()) {
      sb << typeVariableText(param->type);
      if (param->name) sb << " " << param->name;
    } else {
      sb << withName(param->type, param->name);
    }
    if (param->value) sb << " = " << param->value->exprToString();
    return sb.str();
  }
};

}  // namespace

FeString TypePrinterC::typeText(const Type* type, const char* name) {
  // Stays in force until the result has been built, so nested types and default values are printed
  // under it too.
  TypeTextSuspension suspended(false);
  return CTypeText().withName(type, name);
}

void TypePrinterC::print(OutStream& out, const Type* type, const char* name) {
  out << typeText(type, name);
}

}  // namespace norba
