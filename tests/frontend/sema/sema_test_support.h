// Test helpers of the semantic analysis: stand-ins for the answers that the
// syntax printer gives it (frontend/sema/front_end_links.h), an environment
// under C rules over a test's type factory, and template type parameters.
// Other types come from the real library through the types' test factory
// (type_test_support.h).
#ifndef NORBA_TESTS_FRONTEND_SEMA_SEMA_TEST_SUPPORT_H
#define NORBA_TESTS_FRONTEND_SEMA_SEMA_TEST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/parser/language_options.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/error_list.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/scope.h"
#include "type_test_support.h"

namespace norba {

// The language options of a TestEnv, made before the environment.
struct TestLanguage {
  LanguageOptions options;
};

// An environment with the initial (C) language options over the process's
// string table; what it makes belongs to `types`, which must outlive it.
class TestEnv : private TestLanguage, public Env {
 public:
  explicit TestEnv(TypeFactory& types) : Env(globalStringTable(), options, types, nullptr) {}

  // The newest message, or "" when there is none.
  std::string newestMessage() const { return newest() ? newest()->msg.c_str() : ""; }
};

// A template type parameter: its type variable, which owns the parameter's
// variable, and the cv-atomic type over it (kept by the factory).
class TypeParam {
 public:
  // `name` null makes a nameless parameter; `ordinal` is its position.
  TypeParam(KeepingTypeFactory& types, const char* name, int ordinal = 0);

  std::unique_ptr<TypeVariable> typeVar;
  Variable* var;
  Type* type;
};

// New template arguments holding a type or an integer; the caller owns them.
inline STemplateArgument* typeArgument(Type* type) {
  auto* arg = new STemplateArgument;
  arg->assignType(type);
  return arg;
}

inline STemplateArgument* intArgument(int value) {
  auto* arg = new STemplateArgument;
  arg->assignInt(value);
  return arg;
}

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_SEMA_SEMA_TEST_SUPPORT_H
