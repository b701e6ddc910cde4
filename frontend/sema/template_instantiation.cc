/*
 * Makes declarations of class and function templates for given arguments, by replacing template
 * parameters in types, and ties the members of an instantiated class to those of its template. A
 * request first looks for a fitting specialisation or an earlier instance, and only then builds a
 * new variable and links it into the family of the template it came from. Substitution and class
 * instantiation depend on each other, since a type such as C<T> inside a signature becomes an
 * instance of C. The link functions walk two parallel syntax trees, source and copy, and descend
 * into nested classes.
 */
#include "frontend/sema/template_instantiation.h"

#include <ostream>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/template_specialization.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

// Does not return, so callers may use the looked-up argument after the null test without another
// branch.
[[noreturn]] void failBinding(const char* what, StringRef name, const char* problem) {
  const FeString text =
      FeString("applyArgumentMapToAtomicType: the ") + what + " name `" + name + "' " + problem;
  failAssertion(text.c_str(), kAssertSource, __LINE__);
}

}  // namespace

// Handles the two atomic types that substitution can change: a type variable gives its bound type,
// and a pseudo-instantiation gives an instance of its primary with mapped arguments. Null means
// that the type is neither, and the callers then keep what they had; it does not signal an error.
Type* applyArgumentMapToAtomicType(Env& env, ArgumentMap& map, AtomicType* atomic,
                                   CvQualifiers cv) {
  if (atomic->isTypeVariable()) {
    StringRef name = atomic->asTypeVariable()->name;
    const auto* arg = static_cast<const STemplateArgument*>(name ? map.get(name) : nullptr);
    if (!arg) failBinding("type", name, "is not bound");
    if (arg->kind != STemplateArgument::STA_TYPE) {
      failBinding("type", name, "is bound to a non-type argument");
    }
    // The qualifiers apply to the bound type as a whole: `T const` with T bound to int* asks for a
    // constant pointer, not a pointer to constant int. A null result means that the type cannot
    // take them, and the error type stands in so that substitution can go on.
    Type* qualified =
        env.typeFactory.applyCVToType(env.currentLocation(), cv, arg->typeValue(), nullptr);
    if (qualified) return qualified;
    env.error("during template instantiation: type `" + arg->typeValue()->toString() +
                  "' cannot be cv-qualified",
              EF_NONE);
    return env.errorType();
  }
  if (atomic->isPseudoInstantiation()) {
    PseudoInstantiation* pi = atomic->asPseudoInstantiation();
    STemplateArgumentList mapped;
    for (PtrListIter it(pi->args.base()); !it.isDone(); it.adv()) {
      const auto* arg = static_cast<const STemplateArgument*>(it.data());
      auto* copy = new STemplateArgument;
      // The list takes ownership before the copy is filled in, so the copy is still released if
      // one of the steps below throws.
      mapped.append(copy);
      if (arg->kind == STemplateArgument::STA_TYPE) {
        copy->assignType(applyArgumentMap(env, map, arg->typeValue()));
      } else if (arg->kind == STemplateArgument::STA_DEPEXPR) {
        Expression* e = arg->dependentExpr();
        // Only a plain parameter name such as N can be replaced; an expression such as N + 1 is
        // not implemented. The copy takes over the kind as well as the value of the bound
        // argument, so N bound to 3 becomes an integer argument.
        if (!e->isE_variable()) {
          throwUnimplemented("applyArgumentMap: dep-expr is not E_variable", kAssertSource,
                             __LINE__);
        }
        StringRef name = e->asE_variable()->name->getName();
        const auto* bound = static_cast<const STemplateArgument*>(name ? map.get(name) : nullptr);
        if (!bound) failBinding("non-type", name, "is not bound");
        if (bound->kind == STemplateArgument::STA_TYPE) {
          failBinding("non-type", name, "is bound to a type argument");
        }
        *copy = *bound;
      } else {
        throwUnimplemented("applyArgumentMap: unexpected argument kind", kAssertSource, __LINE__);
      }
    }
    Variable* inst =
        instantiateClassDecl(env, env.currentLocation(), pi->primary->typedefVar, mapped);
    // No instance results when an argument is unset, the nesting is too deep or the defaults
    // cannot be completed. The error variable supplies a type for the result.
    if (!inst) inst = env.errorVar;
    return env.typeFactory.applyCVToType(env.currentLocation(), cv, inst->type, nullptr);
  }
  return nullptr;
}

// Rebuilds the type from the inside out. For T* with T bound to int, the pointer case recurses
// into the atomic case, gets int and wraps it in a new pointer type. An atomic type without
// parameters is returned as the same object, while the other forms are built anew even if nothing
// in them changed.
Type* applyArgumentMap(Env& env, ArgumentMap& map, Type* type) {
  switch (type->getTag()) {
    case Type::T_ATOMIC: {
      CVAtomicType* at = type->asCVAtomicType();
      Type* mapped = applyArgumentMapToAtomicType(env, map, at->atomic, at->cv);
      return mapped ? mapped : type;
    }
    case Type::T_POINTER: {
      PointerType* pt = type->asPointerType();
      return env.makePointerType(pt->cv, applyArgumentMap(env, map, pt->atType));
    }
    case Type::T_REFERENCE:
      return env.makeReferenceType(applyArgumentMap(env, map, type->asReferenceType()->atType));
    case Type::T_FUNCTION: {
      FunctionType* ft = type->asFunctionType();
      FunctionType* mapped = env.makeFunctionType(applyArgumentMap(env, map, ft->retType));
      for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
        auto* param = static_cast<Variable*>(it.data());
        Variable* copy = env.newVariable(param->loc, param->name,
                                         applyArgumentMap(env, map, param->type), param->flags);
        // The default argument expression is still shared with the original parameter here; for
        // function templates prepareDefaultArguments later replaces it with a copy.
        copy->value = param->value;
        mapped->addParam(copy);
      }
      env.finishParameters(mapped);
      mapped->flags = ft->flags;
      return mapped;
    }
    case Type::T_ARRAY: {
      ArrayType* at = type->asArrayType();
      int size = at->size;
      Variable* sizeParam = at->sizeParam;
      // A size that names a parameter is replaced when that parameter is bound to an integer: T[N]
      // with char and 4 becomes char[4] with no sizeParam. Unlike an unbound type variable, an
      // unbound size is no failure; the array keeps its sizeParam and stays symbolic.
      if (sizeParam && sizeParam->name) {
        const auto* arg = static_cast<const STemplateArgument*>(map.get(sizeParam->name));
        if (arg && arg->kind == STemplateArgument::STA_INT) {
          size = arg->intValue();
          sizeParam = nullptr;
        }
      }
      ArrayType* mapped =
          env.typeFactory.makeArrayType(applyArgumentMap(env, map, at->eltType), size);
      mapped->sizeParam = sizeParam;
      return mapped;
    }
    case Type::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = type->asPointerToMemberType();
      NamedAtomicType* inClass = ptm->inClassNAT;
      // The class part may itself be a parameter, as in `int T::*`. If T is bound to a type that
      // is not a named atomic type, such as a pointer, an error is reported. A null result leaves
      // the class as it was.
      if (Type* mappedClass = applyArgumentMapToAtomicType(env, map, inClass, CV_NONE)) {
        if (!mappedClass->isCVAtomicType() || !mappedClass->isNamedAtomicType()) {
          env.error("during template instantiation: type `" + mappedClass->toString() +
                        "' is not suitable as the class in a pointer-to-member",
                    EF_NONE);
          return env.errorType();
        }
        inClass = mappedClass->asNamedAtomicTypeC();
      }
      return env.typeFactory.makePointerToMemberType(inClass, ptm->cv,
                                                     applyArgumentMap(env, map, ptm->atType));
    }
  }
  xfailure("bad tag");
}

// ---------------------------------------------------------------- declarations

Variable* cloneVariable(Env& env, Variable* source, Type* type) {
  // Neither the definition nor the template information is carried over; callers attach a new
  // TemplateInfo to the result.
  Variable* v = env.newVariable(source->loc, source->name, type, source->flags);
  v->setAccess(source->getAccess());
  v->scope = source->scope;
  v->setScopeKind(source->getScopeKind());
  return v;
}

// The arguments must be expressed in the parameters of `info` itself. For a partial specialisation
// on T* used with int*, that is <int>, not <int*>. A complete specialisation has no instances and
// stands for itself.
Variable* existingInstantiation(Env& env, TemplateInfo* info, const STemplateArgumentList& args) {
  if (info->isCompleteSpec()) {
    xassert(info->equalArguments(env.typeFactory, args));
    return info->var;
  }
  for (PtrListIter it(info->instantiations); !it.isDone(); it.adv()) {
    auto* inst = static_cast<Variable*>(it.data());
    if (inst->templateInfo()->equalArguments(env.typeFactory, args)) return inst;
  }
  return nullptr;
}

Variable* findSpecializationByArgs(Env& env, TemplateInfo* info,
                                   const STemplateArgumentList& args) {
  for (PtrListIter it(info->specializations); !it.isDone(); it.adv()) {
    auto* specialization = static_cast<Variable*>(it.data());
    if (specialization->templateInfo()->equalArguments(env.typeFactory, args)) {
      return specialization;
    }
  }
  return nullptr;
}

// Counts one level for the lifetime of the object, so every way out of the instantiating function,
// including an exception, gives the level back.
ClassInstantiationDepth::ClassInstantiationDepth(Env& env) : env_(env) {
  ++env_.classInstantiationDepth;
}

ClassInstantiationDepth::~ClassInstantiationDepth() { --env_.classInstantiationDepth; }

bool ClassInstantiationDepth::tooDeep() const {
  // The object has already counted itself, so exactly kMaxClassInstantiationDepth nested levels
  // are accepted and the next one is refused.
  return env_.classInstantiationDepth > kMaxClassInstantiationDepth;
}

void reportNestingTooDeep(Env& env, SourceLocation loc, Variable* templ) {
  env.error(loc,
            "template instantiation of `" + FeString(templ->name) + "' nests deeper than " +
                std::to_string(kMaxClassInstantiationDepth).c_str() + " levels",
            EF_UNCONDITIONAL);
}

// Produces a declaration only: the new class is marked as forward and gets no members beyond its
// own name. The order matters: defaults are completed, then a specialisation is chosen, then
// existing instances are searched, and only then is a class built. Null means that no instance
// could be made.
Variable* instantiateClassDecl(Env& env, SourceLocation loc, Variable* templ,
                               const STemplateArgumentList& args) {
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    if (static_cast<const STemplateArgument*>(it.data())->kind == STemplateArgument::STA_NONE) {
      return nullptr;
    }
  }
  Variable* primary = templ->followUsingAliases();
  TemplateInfo* primaryTI = primary->templateInfo();
  xassert(primaryTI && primaryTI->isPrimary());

  // A default argument may name the template again with a longer argument
  // (template <class T, class U = C<T*> > ...): stop such a chain before it
  // exhausts the stack.
  ClassInstantiationDepth depth(env);
  if (depth.tooDeep()) {
    reportNestingTooDeep(env, loc, primary);
    return nullptr;
  }

  STemplateArgumentList fullArgs;
  // Completing the list first gives equal uses equal keys. With parameters T and U = T*, both
  // C<int> and C<int, int*> become <int, int*> and find the same instance.
  if (!completeWithDefaults(env, primaryTI, fullArgs, args)) return nullptr;

  Variable* chosen = chooseSpecialization(env, primary, fullArgs);
  TemplateInfo* chosenTI = chosen->templateInfo();
  if (chosenTI->isCompleteSpec()) return chosen;

  // From a partial specialisation the instantiation's arguments are those
  // of the specialisation's own parameters.
  MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_EXACT);
  STemplateArgumentList specArgs;
  const STemplateArgumentList* instArgs = &fullArgs;
  if (chosen != primary) {
    xassert(chosenTI->isPartialSpec());
    PtrTailList bound;
    // Matching the full arguments against the specialisation's pattern yields the values of its
    // parameters: T* against int* binds T to int. The arguments are copied because `bound` does
    // not own them, whereas specArgs deletes its own.
    argumentsForPartialSpecialization(env, chosen, match, bound, fullArgs);
    for (PtrListIter it(bound); !it.isDone(); it.adv()) {
      specArgs.append(new STemplateArgument(*static_cast<STemplateArgument*>(it.data())));
    }
    instArgs = &specArgs;
  }

  if (Variable* existing = existingInstantiation(env, chosenTI, *instArgs)) return existing;

  const FeString argsText = templateArgsToString(*instArgs);
  if (isTracing("template")) {
    if (chosen == primary) {
      traceStream("template") << "instantiating class decl: " << primary->qualifiedName()
                              << argsText << std::endl;
    } else {
      traceStream("template") << "instantiating partial specialization decl: "
                              << primary->qualifiedName()
                              << templateArgsToString(chosenTI->arguments) << argsText
                              << std::endl;
    }
  }

  CompoundType* templClass = chosen->type->asCompoundTypeC();
  CompoundType* ct = env.typeFactory.makeCompoundType(templClass->keyword, templClass->name);
  ct->forward = true;
  // The name uses the full arguments even for a partial specialisation, so the instance for int*
  // is named after <int*> and not after the bound <int>.
  ct->instName = env.stringTable.add(
      (FeString(templClass->name) + templateArgsToString(fullArgs)).c_str());
  ct->parentScope = templClass->parentScope;
  Type* type = env.makeCVAtomicType(ct, CV_NONE);
  Variable* inst = cloneVariable(env, chosen, type);
  ct->typedefVar = inst;

  // Puts the class name into its own scope, so that code inside the class can refer to the
  // instance by the template's plain name.
  if (env.lang.classNameInOwnScope) {
    Variable* selfName = env.newVariable(inst->loc, ct->name, type, DF_TYPEDEF | DF_SELFNAME);
    ct->addVariableChecked(selfName);
    env.variableAdded(ct, selfName);
  }

  auto* instTI = new TemplateInfo(loc, inst);
  // The arguments must be in place before the kind is checked below, because templateKind asserts
  // that an instantiation has some.
  instTI->copyArguments(*instArgs);
  if (chosen != primary) copyArgumentList(instTI->primaryArguments, fullArgs);
  // The instance is filed under the chosen template, which may be a partial specialisation,
  // because that is where existingInstantiation looks for it next time.
  chosenTI->addInstantiation(inst);
  xassert(instTI->isInstantiation());
  return inst;
}

Variable* instantiateFunctionDecl(Env& env, SourceLocation loc, Variable* primary,
                                  const STemplateArgumentList& args) {
  primary = primary->followUsingAliases();
  // An explicit specialisation takes precedence over an instance made earlier, and a new
  // declaration is built only when neither exists. Defaults are not completed here, unlike for
  // classes, so `args` must already be the full list.
  TemplateInfo* primaryTI = primary->templateInfo();
  xassert(primaryTI && primaryTI->isPrimary());

  if (Variable* specialization = findSpecializationByArgs(env, primaryTI, args)) {
    return specialization;
  }
  if (Variable* existing = existingInstantiation(env, primaryTI, args)) return existing;

  if (isTracing("template")) {
    traceStream("template") << "instantiating func decl: " << primary->qualifiedName()
                            << templateArgsToString(args) << std::endl;
  }

  ArgumentMap map;
  buildArgumentMap(env, map, primaryTI, args);
  Variable* inst = cloneVariable(env, primary, applyArgumentMap(env, map, primary->type));
  auto* instTI = new TemplateInfo(loc, inst);
  instTI->copyArguments(args);
  primaryTI->addInstantiation(inst);
  xassert(instTI->isInstantiation());
  prepareDefaultArguments(inst, instTI, primary);
  return inst;
}

// Gives the instance its own copies of the default arguments, with the template parameters in them
// not yet replaced, and counts them. The count is only meaningful because defaults are trailing:
// for f(T a, int b = 1, int c = 2) it ends at 2, and a parameter without a default after one that
// has it fails the assertion.
void prepareDefaultArguments(Variable* instantiation, TemplateInfo* instInfo, Variable* primary) {
  PtrListIter instParam(instantiation->type->asFunctionType()->params);
  PtrListIter primaryParam(primary->type->asFunctionType()->params);
  for (; !instParam.isDone() && !primaryParam.isDone(); instParam.adv(), primaryParam.adv()) {
    auto* source = static_cast<Variable*>(primaryParam.data());
    auto* dest = static_cast<Variable*>(instParam.data());
    if (source->value) {
      dest->value = source->value->deepCopy();
      instInfo->uninstantiatedDefaultArgs++;
    } else {
      xassert(instInfo->uninstantiatedDefaultArgs == 0);
    }
  }
  xassert(instParam.isDone() && primaryParam.isDone());
}

int countDefaultArguments(FunctionType* ft) {
  int count = 0;
  for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
    if (static_cast<Variable*>(it.data())->value) count++;
  }
  return count;
}

CompoundType* findClassTemplateInScopes(Env& env, StringRef name) {
  for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
    auto* s = static_cast<Scope*>(it.data());
    if (!s->isClassScope()) continue;
    CompoundType* ct = s->curCompound;
    // Plain classes of the same name are passed over, since they have no template information; the
    // first match in list order wins.
    if (ct && ct->name == name && ct->typedefVar && ct->typedefVar->templateInfo()) return ct;
  }
  return nullptr;
}

// ---------------------------------------------------------------- members

void linkMemberInstance(Env& env, SourceLocation loc, Variable* sourceMember,
                        Variable* destMember, const STemplateArgumentList& args) {
  // A destination that already has template information is either a member template or a member
  // linked earlier, and linkMemberTemplate deals with both. Any other member gets new information
  // holding the class's arguments and becomes an instantiation of the source member, which must
  // have information of its own.
  xassert(sourceMember != destMember);
  if (destMember->templateInfo()) {
    linkMemberTemplate(env, loc, sourceMember, destMember, args);
    return;
  }
  traceStream("templateXfer") << "associated primary " << sourceMember->toQualifiedCText()
                              << " with inst " << destMember->toQualifiedCText() << std::endl;
  auto* destTI = new TemplateInfo(loc);
  destTI->copyArguments(args);
  destMember->attachTemplateInfo(destTI);
  TemplateInfo* srcTI = sourceMember->templateInfo();
  xassert(srcTI);
  srcTI->addInstantiation(destMember);
  if (destMember->type->isFunctionType()) {
    // The parameters already carry their default expressions, so counting them is enough; nothing
    // is copied as in prepareDefaultArguments.
    destTI->uninstantiatedDefaultArgs = countDefaultArguments(destMember->type->asFunctionType());
  }
}

void linkMemberTemplate(Env&, SourceLocation, Variable* sourceMember, Variable* destMember,
                        const STemplateArgumentList& args) {
  TemplateInfo* srcTI = sourceMember->templateInfo();
  xassert(srcTI);
  TemplateInfo* destTI = destMember->templateInfo();
  xassert(destTI);
  // A member can be reached twice, for example through a declaration and then the definition of a
  // nested class. Without this return, copyArguments would fail on the second visit, because it
  // demands an empty list.
  if (destTI->isInstantiation() || destTI->isPartialInstantiation()) return;
  destTI->copyArguments(args);
  srcTI->addPartialInstance(destMember);
  xassert(!destMember->funcDefn);
  // A member template shares the source's definition. If that definition was written in the
  // source's own scope, its scope becomes the destination's, so that names are looked up in the
  // instantiated class; otherwise the original scope is kept.
  if (sourceMember->funcDefn) {
    destMember->funcDefn = sourceMember->funcDefn;
    destTI->defnScope =
        srcTI->defnScope == sourceMember->scope ? destMember->scope : srcTI->defnScope;
  }
  traceStream("templateXfer") << "associated primary " << sourceMember->toQualifiedCText()
                              << " with partial inst " << destMember->toQualifiedCText()
                              << std::endl;
}

namespace {

void linkDeclarationMember(Env& env, SourceLocation loc, Declaration* source, Declaration* dest,
                           CompoundType* sourceClass, const STemplateArgumentList& args) {
  // A friend declaration names something that is not a member of the class, so there is nothing to
  // link.
  if (source->dflags & DF_FRIEND) return;
  linkTypeSpecifier(env, loc, source->spec, sourceClass, dest->spec, args);
  Declarator* s = source->decllist;
  Declarator* d = dest->decllist;
  for (; s && d; s = s->next, d = d->next) {
    // Data members need no link of their own; types defined in the same declaration were handled
    // through its specifier above.
    if (s->var && s->var->type && s->var->type->isFunctionType()) {
      linkMemberInstance(env, loc, s->var, d->var, args);
    }
  }
  xassert(!s && !d);
}

void linkTemplateMember(Env& env, SourceLocation loc, TemplateDeclaration* source,
                        TemplateDeclaration* dest, CompoundType* sourceClass,
                        const STemplateArgumentList& args) {
  if (source->isTD_decl()) {
    Declaration* s = source->asTD_decl()->d;
    Declaration* d = dest->asTD_decl()->d;
    if (s->spec->isTS_classSpec() || s->spec->isTS_elaborated()) {
      linkTypeSpecifier(env, loc, s->spec, sourceClass, d->spec, args);
    } else if (!(s->dflags & DF_FRIEND) && s->decllist && d->decllist) {
      linkMemberTemplate(env, loc, s->decllist->var, d->decllist->var, args);
    }
  } else if (source->isTD_func()) {
    linkMemberTemplate(env, loc, source->asTD_func()->f->nameAndParams->var,
                       dest->asTD_func()->f->nameAndParams->var, args);
  } else if (source->isTD_tmember()) {
    env.error("more than one template <...> declaration inside a class body?", EF_NONE);
  } else {
    xfailure("unknown TemplateDeclaration kind");
  }
}

}  // namespace

// Pairs the members by position, so the destination must be a member-by-member copy of the source;
// the closing assertion fails if their numbers differ. Kinds of member other than declarations,
// functions and templates are passed over.
void linkClassMembers(Env& env, SourceLocation loc, TS_classSpec* sourceClassSpec,
                      TS_classSpec* destClassSpec, const STemplateArgumentList& args) {
  CompoundType* sourceClass = sourceClassSpec->ctype;
  OwnerTailListIter<Member> src(sourceClassSpec->members->list);
  OwnerTailListIter<Member> dest(destClassSpec->members->list);
  for (; !src.isDone() && !dest.isDone(); src.adv(), dest.adv()) {
    Member* s = src.data();
    Member* d = dest.data();
    if (s->isMR_decl()) {
      linkDeclarationMember(env, loc, s->asMR_decl()->d, d->asMR_decl()->d, sourceClass, args);
    } else if (s->isMR_func()) {
      Variable* destVar = d->asMR_func()->f->nameAndParams->var;
      linkMemberInstance(env, loc, s->asMR_func()->f->nameAndParams->var, destVar, args);
      // Linking has to come first, since it is what gives an ordinary member function its
      // information. A scope that is already set means that linkMemberTemplate took the definition
      // from the source, which is why only a partial instantiation is accepted in that case.
      TemplateInfo* destTI = destVar->templateInfo();
      if (!destTI->defnScope) {
        // A friend defined in the class belongs to the enclosing namespace
        // but its body is written in the class, whose names it sees.
        Function* destFunc = d->asMR_func()->f;
        destTI->defnScope = (destFunc->dflags & DF_FRIEND) && destClassSpec->ctype
                                ? destClassSpec->ctype
                                : destVar->scope;
        xassert(destTI->defnScope);
        destVar->funcDefn = d->asMR_func()->f;
      } else {
        xassert(destTI->isPartialInstantiation());
      }
    } else if (s->isMR_template()) {
      linkTemplateMember(env, loc, s->asMR_template()->d, d->asMR_template()->d, sourceClass,
                         args);
    }
  }
  xassert(src.isDone() && dest.isDone());
}

// Links the class types that a specifier introduces and ignores all other specifiers. Together
// with linkClassMembers it recurses through classes nested to any depth.
void linkTypeSpecifier(Env& env, SourceLocation loc, TypeSpecifier* sourceSpec,
                       CompoundType* sourceClass, TypeSpecifier* destSpec,
                       const STemplateArgumentList& args) {
  if (sourceSpec->isTS_elaborated()) {
    NamedAtomicType* source = sourceSpec->asTS_elaborated()->namedType;
    NamedAtomicType* dest = destSpec->asTS_elaborated()->namedType;
    // The scope test separates a nested class declared by the source class, as in `struct B;`,
    // from a mere mention of a class that belongs elsewhere, which must not become an instance.
    if (source && dest && source->typedefVar && source->typedefVar->scope == sourceClass) {
      linkMemberInstance(env, loc, source->typedefVar, dest->typedefVar, args);
    }
  } else if (sourceSpec->isTS_classSpec()) {
    TS_classSpec* source = sourceSpec->asTS_classSpec();
    TS_classSpec* dest = destSpec->asTS_classSpec();
    // The nested class itself is linked before its members, and both get the arguments of the
    // enclosing instantiation.
    linkMemberInstance(env, loc, source->ctype->typedefVar, dest->ctype->typedefVar, args);
    linkClassMembers(env, loc, source, dest, args);
  }
}

}  // namespace norba
