// Implicit conversion sequences: how an argument of one type initialises a
// parameter of another, by a standard conversion (standard_conversions.h),
// by a user-defined conversion through a converting constructor or a
// conversion function, or by matching "...". Overload resolution
// (overload_resolution.h) ranks candidates by them.
#ifndef NORBA_FRONTEND_SEMA_IMPLICIT_CONVERSIONS_H
#define NORBA_FRONTEND_SEMA_IMPLICIT_CONVERSIONS_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/standard_conversions.h"

namespace norba {

class Env;
class Type;
class TypeFactory;
class Variable;

class ImplicitConversion {
 public:
  enum Kind {
    IC_NONE,          // no conversion
    IC_STANDARD,      // scs alone
    IC_USER_DEFINED,  // scs, then `user`, then scs2
    IC_ELLIPSIS,      // the argument matched "..."
    IC_AMBIGUOUS,     // more than one way
    NUM_KINDS
  };

  bool isNone() const { return kind == IC_NONE; }

  // Each makes an empty value hold the conversion, and any other value
  // ambiguous.
  void addStdConv(StandardConversion sc);
  void addUserConv(StandardConversion before, Variable* function, StandardConversion after);
  void addEllipsisConv();

  // The kind's name, with the parts of a standard or user-defined conversion.
  FeString toString() const;
  // Equal kind; a standard conversion also compares `scs`, a user-defined
  // one `scs`, the line of the function's location and `scs2`.
  bool matches(Kind k, StandardConversion sc, int line, StandardConversion sc2) const;
  // The type the polymorphic destination `dest` takes when `src` reaches it
  // by this conversion; new types come from `tf`.
  Type* getConcreteDestType(TypeFactory& tf, Type* src, Type* dest) const;

  Kind kind = IC_NONE;
  StandardConversion scs = SC_IDENTITY;
  Variable* user = nullptr;  // not owned
  StandardConversion scs2 = SC_IDENTITY;
};

const char* kindName(ImplicitConversion::Kind kind);

// The source line of a location (0 when it has none).
int locationLine(SourceLocation loc);

// The conversion of a value of `src` (of kind `special`) to `dest`;
// IC_NONE and IC_AMBIGUOUS are the failures. Reports nothing.
ImplicitConversion getImplicitConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                                         bool destIsReceiver = false);

// The code of the copy of a derived class object into its base: a
// conversion-ranked group-2 value without a name.
constexpr StandardConversion SC_DERIVED_TO_BASE_COPY = static_cast<StandardConversion>(0x90);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_IMPLICIT_CONVERSIONS_H
