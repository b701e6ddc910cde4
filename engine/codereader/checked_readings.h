// The reading that type checking keeps, for statements and expressions that
// the grammar reads two ways ("T *p;", "(T)-x"). Each question is checked in
// a type-check environment (frontend/sema/env.h) that knows the unit's forms
// before the one being translated, the function being translated with its
// parameters, and the declarations in sight that its body has made so far,
// each block's in a scope of its own; what one question declares does not
// carry to the next. The translator (translate_unit.h,
// translate_statements.h) keeps this context up to date as it goes.
//
// The environment is made once per translation, at the first question, and
// grows with the translation: each form, parameter list and declaration is
// checked into it once, and a block's scope closes with the block, so a unit
// of n questions costs a check of its forms and not n of them. A question
// whose check leaves the environment otherwise than the declaration it keeps
// would (a rejected reading that declared a name, say) has the environment
// made again from the start at the next question.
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

// The context of one translation of `root` (not owned; null for none), from
// construction to destruction; the environment is released at the end.
// Translations must not overlap.
class CheckContextScope {
 public:
  explicit CheckContextScope(norba::TranslationUnit* root);
  ~CheckContextScope();
  CheckContextScope(const CheckContextScope&) = delete;
  CheckContextScope& operator=(const CheckContextScope&) = delete;
};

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
