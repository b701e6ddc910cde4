// The canonical text of types and template arguments that the mangled form
// of a qualified name uses (Scope::fullyQualifiedName): one C-like spelling
// in which every template type parameter is "TVAR", so that the names of
// parameters do not matter. A class specialisation or instantiation is
// written as its bare name, so the text is for comparison and display only;
// two distinct types may share it.
#ifndef NORBA_FRONTEND_SEMA_MANGLED_NAMES_H
#define NORBA_FRONTEND_SEMA_MANGLED_NAMES_H

#include "frontend/base/fe_string.h"
#include "frontend/sema/template_info.h"

namespace norba {

class AtomicType;
class Type;
class Variable;

// "<", then per argument "TYPE-", "INT-", "OBJECT-" or "DEPEXPR-" and its
// text, separated by ", ", then ">".
FeStringBuilder& appendMangledArgs(FeStringBuilder& sb, const STemplateArgumentList& args);

FeString mangledTypeText(const Type* type);
// The parts of a type's text before and after the place of a declarator
// name.
FeString mangledLeftText(const Type* type);
FeString mangledRightText(const Type* type);
// A simple type's name, a class or enum with its keyword, "TVAR" for a type
// parameter, a pseudo-instantiation's own text; fails on a dependent
// qualified type.
FeString mangledAtomicText(const AtomicType* atomic);
// "template <", the parameters ("class " and the name for a type
// parameter, else the mangled type), ">".
FeString mangledParamsText(const TemplateParamList& params);
// "TVAR" for a type parameter, else the mangled text of the type.
FeString mangledParamTypeText(const Variable* variable);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_MANGLED_NAMES_H
