// The reading that type checking keeps, for statements and expressions that
// the grammar reads two ways ("T *p;", "(T)-x"). Each question is checked in
// a fresh type-check environment (frontend/sema/env.h) that knows the unit's
// forms before the one being translated, the function being translated with
// its parameters, and the declarations in sight that its body has made so
// far, each block's in a scope of its own; nothing
// carries from one question to the next. The translator (translate_unit.h,
// translate_statements.h) keeps this context up to date as it goes.
#ifndef DORVA_ENGINE_CODEREADER_CHECKED_READINGS_H
#define DORVA_ENGINE_CODEREADER_CHECKED_READINGS_H

#include <cstddef>
#include <string>

#include "frontend/base/source_location.h"

namespace norba {
class Declaration;
class Expression;
class Function;
class Statement;
class TopForm;
class TranslationUnit;
}  // namespace norba

namespace DVIR {

// Starts the context of a translation of `root` (not owned; null for none).
void beginCheckContext(norba::TranslationUnit* root);
// The form being translated: the forms before it are the context. For a
// function definition, `function` is its definition (else null), and the
// body's declarations start empty.
void enterCheckedForm(norba::TopForm* form, norba::Function* function);
// A declaration of the body being translated, in source order.
void noteCheckedLocalDeclaration(norba::Declaration* declaration);

// A block of the body while it lives: the declarations noted in it are in
// a scope of their own, which ends with it.
class CheckedBlock {
 public:
  CheckedBlock();
  ~CheckedBlock();
  CheckedBlock(const CheckedBlock&) = delete;
  CheckedBlock& operator=(const CheckedBlock&) = delete;

 private:
  std::size_t noted_;
};

// What a check settled on.
template <class Node>
struct CheckedReading {
  Node* kept = nullptr;  // the reading kept in the tree, its ambiguity link cleared
  // Empty when the checker kept one reading and reported no error; else its
  // first error (no clean reading, or several).
  std::string failure;
};

// Type-checks the statement and its alternatives; returns the reading that
// the checker keeps. Failed assertions of the checker pass through; a
// context that fails to check is a failure of the answer instead.
CheckedReading<norba::Statement> typeCheckedStatement(norba::Statement* statement);
// The same for an expression with alternatives, checked at `location`.
CheckedReading<norba::Expression> typeCheckedExpression(norba::Expression* expression,
                                                        norba::SourceLocation location);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_CHECKED_READINGS_H
