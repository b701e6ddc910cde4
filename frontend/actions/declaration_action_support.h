// What the declaration actions share between their two files: the reading
// and making of semantic values, the mask of the declaration flags in a
// modifier set, and the declarator half of the group. The declaration half
// (productions 204 to 328) is in declaration_actions.cc, the declarator half
// (329 to 387) in declarator_actions.cc.
#ifndef NORBA_FRONTEND_ACTIONS_DECLARATION_ACTION_SUPPORT_H
#define NORBA_FRONTEND_ACTIONS_DECLARATION_ACTION_SUPPORT_H

#include "frontend/actions/grammar_actions.h"
#include "frontend/ast/syntax_tree.h"

namespace norba {
namespace declaration_actions {

// The storage-class and function-specifier bits of a modifier set, which are
// the declaration flags.
constexpr ModifierSet UM_DECL_FLAGS = 0x3FF;

// The node a value carries, as the class its nonterminal yields.
template <class T>
T* nodeOf(SemanticValue value) {
  return reinterpret_cast<T*>(value);
}

// The value of a node, given as the class its nonterminal yields (so that a
// leaf is converted to its family first).
template <class T>
SemanticValue valueOf(T* node) {
  return reinterpret_cast<SemanticValue>(node);
}

inline ModifierSet modifiersOf(SemanticValue value) { return static_cast<ModifierSet>(value); }
inline StringRef textOf(SemanticValue value) { return reinterpret_cast<StringRef>(value); }

// Productions 329 to 387: declarators, type-ids and parameters.
SemanticValue reduceDeclaratorProduction(CCParse& parser, int production,
                                         SemanticValue const* values, SourceLocation loc);

}  // namespace declaration_actions
}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_DECLARATION_ACTION_SUPPORT_H
