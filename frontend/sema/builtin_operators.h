// The built-in operator candidates: the functions of C++'s built-in
// operators that compete with user-declared operators in overload
// resolution (overload_resolution.h). Unary built-ins are single functions
// over placeholder types; binary ones are candidate sets, each standing for
// a family (one function per type the operands can take), made on demand
// and reused for the environment's life. The environment (env.h) owns one
// table of them.
#ifndef NORBA_FRONTEND_SEMA_BUILTIN_OPERATORS_H
#define NORBA_FRONTEND_SEMA_BUILTIN_OPERATORS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/ast/cc_flags.h"

namespace norba {

class ArgumentInfo;
class Env;
class OverloadResolver;
class Type;
class Variable;

// One family of built-in binary operator functions.
class CandidateSet {
 public:
  CandidateSet() = default;
  CandidateSet(const CandidateSet&) = delete;
  CandidateSet& operator=(const CandidateSet&) = delete;
  virtual ~CandidateSet() = default;

  // Offers the family's functions for these operands to the resolver.
  virtual void instantiateCandidates(Env& env, OverloadResolver& resolver, OverloadableOp op,
                                     const ArgumentInfo& left, const ArgumentInfo& right) = 0;
};

// One built-in function whose parameters have placeholder types.
class PolymorphicCandidateSet : public CandidateSet {
 public:
  // `var` belongs to the type factory.
  explicit PolymorphicCandidateSet(Variable* var) : var(var) {}
  void instantiateCandidates(Env& env, OverloadResolver& resolver, OverloadableOp op,
                             const ArgumentInfo& left, const ArgumentInfo& right) override;

 private:
  Variable* var;
};

// op(T, T) for every type T that the least upper bound of two operand types
// gives and the predicate admits.
class PredicateCandidateSet : public CandidateSet {
 public:
  // The operand type a family considers, or null.
  typedef Type* (*PreFilter)(Type* t, bool isLeftOperand);
  typedef bool (*PostFilter)(const Type* t);

  // `retAlgorithm` is a concrete simple type id or ST_PRET_FIRST.
  PredicateCandidateSet(SimpleTypeId retAlgorithm, PreFilter preFilter, PostFilter postFilter)
      : retAlgorithm(retAlgorithm), preFilter(preFilter), postFilter(postFilter) {}
  void instantiateCandidates(Env& env, OverloadResolver& resolver, OverloadableOp op,
                             const ArgumentInfo& left, const ArgumentInfo& right) override;

 protected:
  // The function of the family for `t`.
  virtual Variable* makeNewCandidate(Env& env, OverloadableOp op, Type* t);
  // Offers the function for `t`, made on the first request, once per
  // resolution.
  void instantiate(Env& env, OverloadResolver& resolver, OverloadableOp op, Type* t);

  SimpleTypeId retAlgorithm;
  PreFilter preFilter;
  PostFilter postFilter;
  int generation = 0;

 private:
  struct Instantiation {
    Type* type;
    Variable* function;
    int generation;
  };
  std::vector<Instantiation> instantiations;
  Variable* ambiguousPlaceholder = nullptr;
};

// op(T&, T) returning T& for every type T the left operand can take.
class AssignmentCandidateSet : public PredicateCandidateSet {
 public:
  AssignmentCandidateSet(SimpleTypeId retAlgorithm, PreFilter preFilter, PostFilter postFilter)
      : PredicateCandidateSet(retAlgorithm, preFilter, postFilter) {}
  void instantiateCandidates(Env& env, OverloadResolver& resolver, OverloadableOp op,
                             const ArgumentInfo& left, const ArgumentInfo& right) override;

 protected:
  Variable* makeNewCandidate(Env& env, OverloadableOp op, Type* t) override;
};

// "->*" for every pair of a pointer to a class and a pointer to a member of
// it or of one of its bases.
class ArrowStarCandidateSet : public CandidateSet {
 public:
  void instantiateCandidates(Env& env, OverloadResolver& resolver, OverloadableOp op,
                             const ArgumentInfo& left, const ArgumentInfo& right) override;

 private:
  struct Instantiation {
    Type* pointer;
    Type* member;
    Variable* function;
    int generation;
  };
  std::vector<Instantiation> instantiations;
  int generation = 0;
};

// The environment's table: per overloadable operator, the unary functions
// and the binary candidate sets.
class BuiltinOperatorTable {
 public:
  BuiltinOperatorTable() = default;
  BuiltinOperatorTable(const BuiltinOperatorTable&) = delete;
  BuiltinOperatorTable& operator=(const BuiltinOperatorTable&) = delete;

  // Fills the table from the fixed lists of built-in operators.
  void registerBuiltinOperators(Env& env);

  std::vector<Variable*> unary[NUM_OVERLOADABLE_OPS];  // belong to the type factory
  std::vector<std::unique_ptr<CandidateSet>> binary[NUM_OVERLOADABLE_OPS];
};

// A built-in operator function op(x, y) returning `retType`, entered in no
// scope.
Variable* makeBinaryBuiltin(Env& env, Type* retType, OverloadableOp op, Type* x, Type* y);

// The types an operand can take: an overload set's member types, a class
// object's conversion function results, else its type.
std::vector<Type*> operandTypes(const ArgumentInfo& arg);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_BUILTIN_OPERATORS_H
