// A small stand-in for the type matcher, used only while the real one is not
// in the tree (frontend/sema/CMakeLists.txt picks it then). It knows the
// wildcard and isomorphism modes over cv-atomic, pointer, reference, array
// and function types: enough for comparing template arguments.
#ifndef NORBA_TESTS_FRONTEND_SEMA_MATCH_STAND_IN_TYPE_MATCHING_H
#define NORBA_TESTS_FRONTEND_SEMA_MATCH_STAND_IN_TYPE_MATCHING_H

#include <map>

#include "frontend/types/type.h"

namespace norba {

class TypeFactory;

class MatchTypes {
 public:
  enum MatchMode { MM_EXACT, MM_BIND, MM_BIND_UNIQUE, MM_WILD, MM_ISO, NUM_MATCH_MODES };

  MatchTypes(TypeFactory& typeFactory, MatchMode mode, BaseType::EqFlags eflags);

  bool match_Type(Type* left, Type* right, int matchDepth);

 private:
  bool matchVariable(const Type* left, const Type* right, int matchDepth);

  MatchMode mode;
  std::map<const AtomicType*, const AtomicType*> pairs;  // right type variable to left
};

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_SEMA_MATCH_STAND_IN_TYPE_MATCHING_H
