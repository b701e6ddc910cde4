// The declarations of template instantiations: substituting arguments for
// parameters in a type, finding or making the Variable that stands for a
// class or function template applied to arguments (cached in the template's
// information), and tying the members of a class instantiation to those of
// its template. Bodies are made later, on demand.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/pointer_map.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/template_info.h"

namespace norba {

class AtomicType;
class CompoundType;
class Env;
class FunctionType;
class TS_classSpec;
class TypeSpecifier;
class Type;
class Variable;

// From an interned parameter name to its argument (STemplateArgument*), which
// the map does not own.
typedef PointerMap ArgumentMap;

// `type` with every template parameter replaced by its argument in `map`;
// parts that need no replacement are shared, not copied. A parameter that
// cannot take the cv flags written on it is reported and becomes the error
// type. A class template named with dependent arguments (C<T>) becomes the
// instantiation for the mapped arguments, or the error variable's type.
Type* applyArgumentMap(Env& env, ArgumentMap& map, Type* type);
// The replacement of one atomic type with `cv`, or null when it needs none.
Type* applyArgumentMapToAtomicType(Env& env, ArgumentMap& map, AtomicType* atomic,
                                   CvQualifiers cv);

// How deeply class instantiations may nest (a default argument or a member
// naming the template again with a longer argument) before they stop.
constexpr int kMaxClassInstantiationDepth = 200;

// Counts the nesting of class instantiations (declarations and bodies) in
// one environment for its own lifetime.
class ClassInstantiationDepth {
 public:
  explicit ClassInstantiationDepth(Env& env);
  ~ClassInstantiationDepth();
  ClassInstantiationDepth(const ClassInstantiationDepth&) = delete;
  ClassInstantiationDepth& operator=(const ClassInstantiationDepth&) = delete;
  bool tooDeep() const;

 private:
  Env& env_;
};

// Reports that instantiations of `templ` nest deeper than the limit.
void reportNestingTooDeep(Env& env, SourceLocation loc, Variable* templ);

// A new variable like `source` (location, name, flags, access, scope and
// scope kind) of type `type`.
Variable* cloneVariable(Env& env, Variable* source, Type* type);

// The variable of the class instantiation (or explicit specialisation) that
// `templ` applied to `args` denotes; null when an argument is missing, the
// list cannot be completed or the nesting limit is reached (reported).
Variable* instantiateClassDecl(Env& env, SourceLocation loc, Variable* templ,
                               const STemplateArgumentList& args);
// The existing instantiation of `info` for `args`, or null.
Variable* existingInstantiation(Env& env, TemplateInfo* info, const STemplateArgumentList& args);
// The first explicit specialisation of `info` for `args`, or null.
Variable* findSpecializationByArgs(Env& env, TemplateInfo* info,
                                   const STemplateArgumentList& args);

// The variable of the instantiation of the function template `primary` for
// `args` (which the callee copies), or the explicit specialisation for them.
Variable* instantiateFunctionDecl(Env& env, SourceLocation loc, Variable* primary,
                                  const STemplateArgumentList& args);
// Gives the instantiation's parameters copies of the primary's default
// arguments, counted in instInfo->uninstantiatedDefaultArgs.
void prepareDefaultArguments(Variable* instantiation, TemplateInfo* instInfo, Variable* primary);
int countDefaultArguments(FunctionType* ft);

// The innermost class template on the scope stack named `name`, or null.
CompoundType* findClassTemplateInScopes(Env& env, StringRef name);

// Tie a member of a class instantiation to the same member of its class
// template; `args` are the class instantiation's arguments.
void linkMemberInstance(Env& env, SourceLocation loc, Variable* sourceMember,
                        Variable* destMember, const STemplateArgumentList& args);
void linkMemberTemplate(Env& env, SourceLocation loc, Variable* sourceMember,
                        Variable* destMember, const STemplateArgumentList& args);
// Walk a class template's body and its copy in an instantiation in parallel
// and tie each member of the copy to the template's.
void linkClassMembers(Env& env, SourceLocation loc, TS_classSpec* sourceClassSpec,
                      TS_classSpec* destClassSpec, const STemplateArgumentList& args);
void linkTypeSpecifier(Env& env, SourceLocation loc, TypeSpecifier* sourceSpec,
                       CompoundType* sourceClass, TypeSpecifier* destSpec,
                       const STemplateArgumentList& args);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H
