/*
 * Settles which argument each template parameter gets and hands the result on as scope variables,
 * map entries or argument lists. For a call, control runs in a fixed order: explicit arguments are
 * bound into a MatchTypes object, the call's argument types are matched against the remaining
 * parameters, and the finished bindings are copied out for instantiateFunctionDecl. That matcher
 * is the state the deduction steps share, so one object has to pass through them all. The non-call
 * routes instead walk a ready argument list in step with the parameter lists, inherited lists
 * before own ones where both are used. Diagnostics go to Env, while broken preconditions stop in
 * xassert or xfailure.
 */
#include "frontend/sema/template_deduction.h"

#include <ostream>
#include <set>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/type_list_iter.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

// The lists store untyped pointers, so this cast is right only for a list of STemplateArgument and
// an iterator that is not done.
const STemplateArgument* argAt(const PtrListIter& it) {
  return static_cast<const STemplateArgument*>(it.data());
}

Variable* paramAt(const PtrListIter& it) { return static_cast<Variable*>(it.data()); }

// An unnamed parameter has a null name and comes out as an empty pair of quotes, which lets the
// diagnostics pass names on unchecked.
FeString quoted(StringRef name) { return FeString("`") + (name ? name : "") + "'"; }

STemplateArgument* copyOf(const STemplateArgument* arg) { return new STemplateArgument(*arg); }

// A type parameter is represented by a typedef variable, a non-type parameter by an ordinary one.
bool isTypeParam(const Variable* param) { return param->hasFlag(DF_TYPEDEF); }

// The parameter lists of a template information, inherited ones
// (outermost first) before the own parameters.
std::vector<const PtrList*> parameterLists(const TemplateInfo* info) {
  // The returned pointers refer into `info`, which must stay alive and unchanged while they are
  // used. The order matters because flat argument lists are consumed in it: for a member template
  // with parameter U inside a class template with parameter T, the arguments <int, char> pair as T
  // = int, U = char.
  std::vector<const PtrList*> lists;
  for (PtrListIter it(info->enclosingParamLists.base()); !it.isDone(); it.adv()) {
    lists.push_back(&static_cast<const EnclosingParamList*>(it.data())->params);
  }
  lists.push_back(&info->params);
  return lists;
}

// The matcher's binding of a type or non-type parameter, or null.
STemplateArgument* bindingOf(const MatchTypes& match, Variable* param) {
  // The two kinds have different keys in the matcher: a type parameter is looked up by the type
  // variable its type names, a non-type parameter by the Variable itself. The binding is returned
  // without a copy.
  if (isTypeParam(param)) return match.typeParamBinding(param->type->asTypeVariableC());
  return match.paramBinding(param);
}

// Whether every template parameter that `type` mentions is one of `bound`
// (the parameters bound by explicit arguments before deduction). Such a
// call parameter deduces nothing: its argument converts to it implicitly.
// Forms this walk does not look into count as not bound.
bool onlyMentionsBound(const std::set<StringRef>& bound, const Type* type);

// Calls onlyMentionsBound for nested types, which is why that function is declared ahead. A
// dependent expression counts only when it is a plain name: with N bound, `N` gives true but `N +
// 1` gives false. An integer mentions no parameter at all.
bool argumentOnlyMentionsBound(const std::set<StringRef>& bound, const STemplateArgument* arg) {
  if (arg->kind == STemplateArgument::STA_TYPE) return onlyMentionsBound(bound, arg->typeValue());
  if (arg->kind == STemplateArgument::STA_DEPEXPR) {
    Expression* e = arg->dependentExpr();
    return e->isE_variable() && bound.count(e->asE_variable()->name->getName()) != 0;
  }
  return arg->kind == STemplateArgument::STA_INT;
}

bool onlyMentionsBound(const std::set<StringRef>& bound, const Type* type) {
  // With nothing dependent in the type the condition holds trivially, so the switch below sees
  // only dependent types.
  if (!type->containsDependentArgs()) return true;
  switch (type->getTag()) {
    case Type::T_ATOMIC: {
      const AtomicType* atomic = type->asCVAtomicTypeC()->atomic;
      if (atomic->isTypeVariable()) {
        // Comparison is by parameter name, the same key that deduceFromCallArguments puts into the
        // set.
        return bound.count(atomic->asTypeVariableC()->name) != 0;
      }
      if (atomic->isPseudoInstantiation()) {
        const PseudoInstantiation* pi = atomic->asPseudoInstantiationC();
        // One unbound argument is enough to fail. With only T bound, `Pair<T, U>` gives false
        // because U still has to be deduced; with both bound it gives true.
        for (PtrListIter it(pi->args.base()); !it.isDone(); it.adv()) {
          if (!argumentOnlyMentionsBound(bound,
                                         static_cast<const STemplateArgument*>(it.data()))) {
            return false;
          }
        }
        return true;
      }
      return false;
    }
    case Type::T_POINTER:
      return onlyMentionsBound(bound, type->asPointerTypeC()->atType);
    case Type::T_REFERENCE:
      return onlyMentionsBound(bound, type->asReferenceTypeC()->atType);
    case Type::T_ARRAY:
      return onlyMentionsBound(bound, type->asArrayTypeC()->eltType);
    default:
      // False is the cautious answer for function types and other forms: the parameter then goes
      // through ordinary matching instead of being skipped.
      return false;
  }
}

// "`T' is a type parameter, but `3' is a non-type argument".
FeString kindMismatchMessage(const Variable* param, const STemplateArgument* arg) {
  return quoted(param->name) + " is a " + (isTypeParam(param) ? "type" : "non-type") +
         " parameter, but `" + arg->toString() + "' is a " +
         (arg->isNonType() ? "non-type" : "type") + " argument";
}

bool isNonTypeValueKind(int kind) {
  // This is a range test, so it depends on the order of the enumerators: moving a kind into or out
  // of the span from STA_INT to STA_DEPEXPR changes which arguments may bind to a non-type
  // parameter.
  return kind >= STemplateArgument::STA_INT && kind <= STemplateArgument::STA_DEPEXPR;
}

// The checks the deduction entry points share.
void checkDeductionPrimary(Variable* var, const MatchTypes& match) {
  xassert(var->templateInfo());
  xassert(var->templateInfo()->isPrimary());
  xassert(match.getMode() == MatchTypes::MM_BIND);
}

// Whether some base class of the class `argType` (the class itself
// excepted) matches `paramType`.
bool matchesBaseClass(Env& env, MatchTypes& match, Type* argType, Type* paramType) {
  // Lets a derived class argument deduce from a base. For a class D derived from `B<int>` and a
  // parameter type `B<T>`, D itself does not match, but its base `B<int>` does and gives T = int.
  // Bases are tried in the order collectSubobjects lists them and the first match ends the search.
  // Each is tried without const or volatile, whatever the argument had. An argument that is not a
  // class gives false.
  CompoundType* ct = argType->ifCompoundType();
  if (!ct) return false;
  PtrList subobjects;
  ct->collectSubobjects(subobjects);
  for (PtrListIter it(subobjects); !it.isDone(); it.adv()) {
    CompoundType* base = static_cast<BaseClassSubobj*>(it.data())->ct;
    if (base == ct) continue;
    if (match.match_Type(env.makeCVAtomicType(base, CV_NONE), paramType, 0)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- arguments

void templateArgFromExpr(Env& env, STemplateArgument& out, Expression* expression,
                         bool viaValue) {
  // At most two passes are made. Only the reference case goes round again, with the variable's
  // value in place of the variable, and it sets `viaValue`, which makes a second reference end the
  // loop.
  for (;;) {
    Type* type = expression->type;
    // An expression that failed to check has no type; like the error type,
    // it yields nothing and is not reported again.
    if (!type) return;
    const FeString text = expression->exprToString();
    // This test comes before the others because an expression of dependent type has neither a
    // known kind nor a value yet.
    if (type->containsGeneralDependent()) {
      out.assignDepExpr(expression);
      return;
    }
    if (type->isIntegerType() || type->isSimple(ST_BOOL) || type->isEnumType()) {
      // A known integer type does not imply a known value: `sizeof(T)` has an ordinary integer
      // type but a dependent value, so dependence is tested again on the evaluated result.
      ConstEvalContext ctx(env.dependentVar);
      ConstValue value = expression->constEval(ctx);
      if (value.isDependent()) {
        out.assignDepExpr(expression);
      } else if (value.isIntegral()) {
        out.assignInt(value.getIntegralValue());
      } else if (value.isError()) {
        const FeString* message = value.errorMessage();
        env.error("cannot evaluate `" + text + "' as a template integer argument: " +
                      (message ? *message : FeString()),
                  EF_NONE);
      } else {
        env.error("cannot use float type as template argument", EF_NONE);
      }
      return;
    }
    if (type->isReferenceType()) {
      if (!expression->isE_variable()) {
        env.error("`" + text + "' must be a simple variable " +
                      "for it to be a template reference argument",
                  EF_NONE);
        return;
      }
      // A named variable has reference type here, so a constant is reached through its value. For
      // `const int n = 4` and the argument `n`, the first pass moves on to the initializer `4`,
      // and the second finds an integer type and stores 4. If the initializer is itself a variable
      // of reference type, the second pass stores a reference to that variable.
      Variable* var = expression->asE_variable()->var;
      if (viaValue) {
        out.assignReference(var);
        return;
      }
      if (!var) return;
      // Enumerators keep their number in enumeratorValue(), so they are handled before the check
      // that requires `value`.
      if (var->hasFlag(DF_ENUMERATOR)) {
        out.assignInt(var->enumeratorValue());
        return;
      }
      if (!var->value) {
        env.error("`" + text + "' must lookup to a variable with a value " +
                      "for it to be a variable template reference argument",
                  EF_NONE);
        return;
      }
      expression = var->value;
      viaValue = true;
      continue;
    }
    const bool pointer = type->isPointerType();
    if (pointer || type->isPointerToMemberType()) {
      // Only an explicit `&` applied to a name is accepted, and the type then decides the kind:
      // `&x` of type `int*` is stored as a pointer to x, `&C::m` of type `int C::*` as a member. A
      // pointer variable `p` passed by name is reported, even if it was initialized with an
      // address.
      Expression* operand =
          expression->isE_addrOf() ? expression->asE_addrOf()->expr : nullptr;
      Variable* var =
          operand && operand->isE_variable() ? operand->asE_variable()->var : nullptr;
      if (!var) {
        env.error("`" + text + " must be the address of a " +
                      (pointer ? "simple variable" : "class member") +
                      " for it to be a template pointer argument",
                  EF_NONE);
      } else if (pointer) {
        out.assignPointer(var);
      } else {
        out.assignMember(var);
      }
      return;
    }
    env.errorForType(type, "`" + text + "' has type `" + type->toString() +
                               "' but that's not an allowable " + "type for a template argument");
    return;
  }
}

// ---------------------------------------------------------------- binding

bool bindParameterList(Env& env, Scope* scope, Variable*, PtrListIter& argIter,
                       const PtrList& params) {
  for (PtrListIter pi(params); !pi.isDone(); pi.adv()) {
    Variable* param = paramAt(pi);
    // A shortage of arguments is a broken precondition here, not a user error, so defaults must
    // already have been filled in. The iterator is the caller's own and stops after the last
    // argument used, which is how the next parameter list continues from there.
    xassert(!argIter.isDone());
    const STemplateArgument* arg = argAt(argIter);
    if (arg->isTemplate()) xfailure("Template template parameters are not implemented");

    if (isTypeParam(param) && arg->kind == STemplateArgument::STA_TYPE) {
      // The binding is a typedef for the argument type, so looking up the parameter's name in this
      // scope finds the concrete type.
      Variable* binding = env.newVariable(param->loc, param->name, arg->typeValue(),
                                          DF_TYPEDEF | DF_BOUND_TPARAM | DF_TEMPL_PARAM);
      env.enterVariableInScope(scope, binding);
    } else if (!isTypeParam(param) && isNonTypeValueKind(arg->kind)) {
      Expression* value = nullptr;
      // Integers and dependent expressions can become a value; the other value kinds, such as
      // pointers and references, end in throwUnimplemented.
      switch (arg->kind) {
        case STemplateArgument::STA_INT: {
          E_intLit* literal = env.buildIntLiteral(arg->intValue());
          // The literal is const int whatever the parameter's type is. For `template <char C>`
          // with 65, the literal has type const int while the binding variable made below has type
          // const char.
          literal->type = env.getSimpleType(ST_INT, CV_CONST);
          value = literal;
          break;
        }
        case STemplateArgument::STA_DEPEXPR:
          value = arg->exprValue();
          break;
        default:
          throwUnimplemented(
              "STemplateArgument objects that are of kind other than STA_INT are not "
              "implemented: " +
                  arg->toString(),
              kAssertSource, __LINE__);
      }
      // A reference parameter cannot be made const; its binding keeps the
      // parameter's own type.
      Type* type = env.typeFactory.applyCVToType(param->loc, CV_CONST, param->type, nullptr);
      if (!type) type = param->type;
      Variable* binding =
          env.newVariable(param->loc, param->name, type, DF_BOUND_TPARAM | DF_TEMPL_PARAM);
      binding->value = value;
      xassert(binding->value);
      env.enterVariableInScope(scope, binding);
    } else if (!isTypeParam(param) && arg->kind != STemplateArgument::STA_TYPE) {
      xfailure("illegal STemplateArgument kind");
    } else {
      // Only kind mismatches arrive here. The parameter's name stays unbound, but its argument is
      // still consumed below, so the parameters after it keep their proper arguments.
      env.error(kindMismatchMessage(param, arg), EF_UNCONDITIONAL);
    }
    if (!argIter.isDone()) argIter.adv();
  }
  // Closing the scope has to wait until the loop has entered all bindings.
  scope->canAcceptNames = false;
  return true;
}

void bindTemplateArguments(Env& env, Variable* baseV, const STemplateArgumentList& args) {
  xassert(baseV);
  TemplateInfo* info = baseV->templateInfo();
  xassert(info);

  // A partial instantiation's outer levels supply the arguments in front,
  // outermost first. The list only refers to the arguments.
  PtrTailList argList;
  argList.appendAll(args.base());
  // Each step puts the arguments of one more outer level in front. If the member template in
  // `A<T>` was partially instantiated with <int> and `args` is <char>, the list becomes int, char,
  // which lines up with T and then U. The loop ends at an info that is not a partial
  // instantiation, and that one supplies the parameter lists.
  while (info->isPartialInstantiation()) {
    argList.prependAll(info->arguments.base());
    TemplateInfo* next = info->partialInstanceOf->templateInfo();
    xassert(next);
    info = next;
  }
  // C++ lets a definition rename the parameters of an earlier declaration. The definition's lists
  // are preferred so that the names bound are the ones its body uses.
  const TemplateInfo* paramsInfo = info->definitionInfo ? info->definitionInfo : info;

  PtrListIter argIter(argList);
  for (PtrListIter it(paramsInfo->enclosingParamLists.base()); !it.isDone(); it.adv()) {
    Scope* scope = env.openScope(SK_TEMPLATE_ARGS, "inherited template argument bindings");
    bindParameterList(env, scope, baseV, argIter,
                      static_cast<const EnclosingParamList*>(it.data())->params);
  }
  // Opened last, this scope is the innermost, so own parameters are found before inherited ones. A
  // template with one enclosing list leaves two scopes open for the caller to close.
  Scope* scope = env.openScope(SK_TEMPLATE_ARGS, "main template argument bindings");
  bindParameterList(env, scope, baseV, argIter, paramsInfo->params);

  if (!argIter.isDone()) {
    env.error("too many template arguments to " + quoted(baseV->name), EF_UNCONDITIONAL);
  }
}

void buildArgumentMap(Env& env, ArgumentMap& map, TemplateInfo* info,
                      const STemplateArgumentList& args) {
  PtrListIter argIter(args.base());
  for (const PtrList* list : parameterLists(info)) {
    for (PtrListIter pi(*list); !pi.isDone(); pi.adv()) {
      StringRef name = paramAt(pi)->name;
      // A repeated name keeps its first argument, yet the second argument is consumed. For lists
      // {T} and {T} with <int, char>, T maps to int, the repetition is reported, and no surplus
      // argument remains to be reported as well.
      if (name && map.get(name)) {
        env.error("template parameter " + quoted(name) + " occurs more than once", EF_NONE);
      } else if (!argIter.isDone()) {
        // An unnamed parameter uses up an argument without an entry, because nothing can refer to
        // it by name.
        if (name) map.add(name, argIter.data());
      } else {
        env.error("no template argument supplied for parameter " + quoted(name), EF_NONE);
      }
      if (!argIter.isDone()) argIter.adv();
    }
  }
  if (!argIter.isDone()) {
    env.error(FeString("too many template arguments supplied for ") +
                  (info->var && info->var->name ? info->var->name : ""),
              EF_NONE);
  }
}

// ---------------------------------------------------------------- defaults

STemplateArgument* defaultArgumentOf(Env& env, Variable* param, ArgumentMap& map) {
  if (isTypeParam(param)) {
    if (!param->defaultType) return nullptr;
    auto* arg = new STemplateArgument;
    // Substitution turns a default such as `Vec<T>` into `Vec<int>` when the map holds T = int.
    arg->assignType(applyArgumentMap(env, map, param->defaultType));
    return arg;
  }
  if (!param->value) return nullptr;
  // A default naming an earlier parameter stands for that one's argument.
  if (param->value->isE_variable()) {
    const Variable* named = param->value->asE_variableC()->var;
    if (named && named->hasFlag(DF_TEMPL_PARAM) && named->name) {
      if (const auto* mapped = static_cast<const STemplateArgument*>(map.get(named->name))) {
        // For `template <int N, int M = N>` with N = 3, M receives its own copy of the integer
        // argument 3. This shortcut applies only when the whole default is the parameter's name.
        return copyOf(mapped);
      }
    }
  }
  auto* arg = new STemplateArgument;
  templateArgFromExpr(env, *arg, param->value);
  return arg;
}

bool completeWithDefaults(Env& env, TemplateInfo* primaryInfo, STemplateArgumentList& out,
                          const STemplateArgumentList& explicitArgs) {
  // The map grows as the parameters are walked, so a default can use any earlier named parameter,
  // including one that was itself defaulted: `template <class T, class U = T, class V = U>` with
  // <int> yields int, int, int. It points at the same objects that `out` receives. On a false
  // return `out` keeps whatever was appended before the failure.
  ArgumentMap map;
  PtrListIter explicitIter(explicitArgs.base());
  for (PtrListIter pi(primaryInfo->params); !pi.isDone(); pi.adv()) {
    Variable* param = paramAt(pi);
    STemplateArgument* arg;
    if (!explicitIter.isDone()) {
      arg = copyOf(argAt(explicitIter));
      explicitIter.adv();
    } else {
      arg = defaultArgumentOf(env, param, map);
      if (!arg) {
        env.error("no argument supplied for template parameter " + quoted(param->name), EF_NONE);
        return false;
      }
      if (isTracing("template")) {
        traceStream("template") << "supplied default argument `" << arg->toString()
                                << "' for param `" << (param->name ? param->name : "") << "'"
                                << std::endl;
      }
    }
    out.append(arg);
    if (param->name) map.add(param->name, arg);
  }
  if (!explicitIter.isDone()) {
    env.error("too many arguments supplied to template `" + primaryInfo->templateName() + "'",
              EF_NONE);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- deduction

bool bindExplicitArguments(Env& env, Variable* var, const STemplateArgumentList& explicitArgs,
                           MatchTypes& match, int flags) {
  checkDeductionPrimary(var, match);
  PtrListIter argIter(explicitArgs.base());
  // The walk stops at the shorter of the two lists, so parameters without an explicit argument
  // stay unbound for deduction to fill.
  for (PtrListIter pi(var->templateInfo()->params); !pi.isDone() && !argIter.isDone();
       pi.adv(), argIter.adv()) {
    Variable* param = paramAt(pi);
    const STemplateArgument* arg = argAt(argIter);
    const STemplateArgument* bound = bindingOf(match, param);
    if (bound) {
      // A parameter that is bound already accepts only an equal argument, and its existing binding
      // is then left alone.
      if (bound->equals(*arg)) continue;
      if (flags & DEDUCE_REPORT_ERRORS) {
        env.error("for parameter " + quoted(param->name) + ", inferred argument `" +
                      bound->toString() + "' does not match supplied argument `" +
                      arg->toString() + "'",
                  EF_NONE);
      }
      return false;
    }
    if (isTypeParam(param) && arg->kind == STemplateArgument::STA_TYPE) {
      // The matcher gets a copy, leaving the argument in the written name's list untouched.
      match.bindTypeParam(param->type->asTypeVariableC(), copyOf(arg));
    } else if (!isTypeParam(param) && isNonTypeValueKind(arg->kind)) {
      match.bindParam(param, copyOf(arg));
    } else {
      if (!isTypeParam(param) && arg->kind != STemplateArgument::STA_TYPE &&
          arg->kind != STemplateArgument::STA_TEMPLATE) {
        xfailure("illegal STemplateArgument kind");
      }
      env.error(kindMismatchMessage(param, arg), EF_UNCONDITIONAL);
      return false;
    }
  }
  return true;
}

bool deduceFromCallArguments(Env& env, Variable* var, TypeListIter& argTypes, MatchTypes& match,
                             int flags) {
  checkDeductionPrimary(var, match);
  xassert(match.hasEFlag(Type::EF_DEDUCTION));
  traceLine("template", "deducing template arguments from function arguments");

  FunctionType* ft = var->type->asFunctionType();
  PtrListIter paramIter(ft->params);
  // Both sides must agree on whether a receiver comes first. If the call supplies one but the
  // function is not a method, the receiver's type is dropped; if the function is a method but the
  // call supplies none, its receiver parameter is skipped. For a static `f(T)` called as `a.f(1)`,
  // the types {A, int} thus lose A, and int meets T.
  if ((flags & DEDUCE_WITH_RECEIVER) && !ft->isMethod()) {
    if (!argTypes.isDone()) argTypes.adv();
  } else if (!(flags & DEDUCE_WITH_RECEIVER) && ft->isMethod()) {
    if (!paramIter.isDone()) paramIter.adv();
  }

  // Collected before any call argument is matched, so that parameters deduced during the loop do
  // not count as explicit. In `f(T, T)` called with (1, 2.0), T becomes int from the first
  // argument, and the second must still be matched in order to fail.
  std::set<StringRef> explicitlyBound;
  for (const PtrList* list : parameterLists(var->templateInfo())) {
    for (PtrListIter pi(*list); !pi.isDone(); pi.adv()) {
      Variable* tparam = paramAt(pi);
      if (tparam->name && bindingOf(match, tparam)) explicitlyBound.insert(tparam->name);
    }
  }

  // Parameters fully settled by explicit arguments are passed over: for `f<long>(3)` the int
  // converts to long, whereas matching it against T = long would reject the call. Parameters
  // beyond the last argument are passed over too; if that leaves a template parameter unbound,
  // argumentsFromBindings finds it.
  for (int argNumber = 1; !paramIter.isDone(); paramIter.adv(), argNumber++) {
    Variable* param = paramAt(paramIter);
    xassert(param);
    // A call without its receiver has no type for it (null); that
    // parameter deduces nothing.
    if (param->type->containsDependentArgs() && !argTypes.isDone() && argTypes.data() &&
        (explicitlyBound.empty() || !onlyMentionsBound(explicitlyBound, param->type))) {
      Type* const given = argTypes.data();
      Type* argType = given->asRval();
      // Passing by value turns arrays and functions into pointers, while a reference parameter
      // sees the original type. An `int[3]` argument therefore gives T = int for `T*`, but T =
      // int[3] for `T&`.
      if (!param->type->isReferenceType()) {
        if (argType->isArrayType()) {
          argType = env.makePointerType(CV_NONE, argType->asArrayType()->eltType);
        } else if (argType->isFunctionType()) {
          argType = env.makePointerType(CV_NONE, argType);
        }
      }
      Type* paramType = param->type->asRval();
      // An lvalue bound to a reference parameter is matched as the
      // reference it is, so that a const argument keeps its const in
      // the deduced type (`T&` from a const int gives T = const int).
      const bool matched = param->type->isReferenceType() && given->isReferenceType()
                               ? match.match_Type(given, param->type, 0)
                               : match.match_Type(argType, paramType, 0);
      if (!matched) {
        // A pointer to a derived class also converts to a pointer to its base, so one pointer
        // level is removed from both sides before the bases are tried. The message below then
        // names the types without that level.
        if (argType->isPointerType() && paramType->isPointerType()) {
          argType = argType->asPointerType()->atType;
          paramType = paramType->asPointerType()->atType;
        }
        if (!matchesBaseClass(env, match, argType, paramType)) {
          if (flags & DEDUCE_REPORT_ERRORS) {
            FeStringBuilder sb;
            sb << "during function template argument deduction: " << "argument " << argNumber
               << " `" << argType->toString() << "'" << " is incompatible with parameter, `"
               << paramType->toString() << "'";
            env.error(sb.str(), EF_NONE);
          }
          return false;
        }
      }
    }
    // This advances even when the parameter was skipped, which keeps parameters and arguments in
    // step.
    if (!argTypes.isDone()) argTypes.adv();
  }
  return true;
}

bool argumentsFromBindings(Env& env, MatchTypes& match, STemplateArgumentList& out, int flags,
                           Variable* primary) {
  const TemplateInfo* ti = primary->templateInfo();
  xassert(ti);
  xassert(ti->isPrimary());
  bool complete = true;
  for (const PtrList* list : parameterLists(ti)) {
    for (PtrListIter pi(*list); !pi.isDone(); pi.adv()) {
      Variable* param = paramAt(pi);
      if (const STemplateArgument* bound = bindingOf(match, param)) {
        out.append(copyOf(bound));
        continue;
      }
      // The walk continues after a gap so that each unbound parameter can be reported. The list
      // then has no placeholder: with T unbound and U = int it holds only int, so its positions
      // mean nothing once the result is false.
      complete = false;
      if (flags & DEDUCE_REPORT_ERRORS) {
        env.error("arguments do not bind template parameter " + quoted(param->name), EF_NONE);
      }
    }
  }
  return complete;
}

void argumentsForPartialSpecialization(Env& env, Variable* specialization, MatchTypes& match,
                                       PtrTailList& out, const STemplateArgumentList& fullArgs) {
  xassert(match.getMode() == MatchTypes::MM_BIND);
  const TemplateInfo* specInfo = specialization->templateInfo();
  // This call does the matching that creates the bindings read below, so the specialization must
  // already be known to fit. For a specialization on `T*` and the full argument `int*`, it binds T
  // = int, and `out` receives int.
  const bool matches = match.matchArgLists(fullArgs, specInfo->arguments, 2);
  xassert(matches);
  for (const PtrList* list : parameterLists(specInfo)) {
    for (PtrListIter pi(*list); !pi.isDone(); pi.adv()) {
      Variable* param = paramAt(pi);
      STemplateArgument* bound = bindingOf(match, param);
      if (!bound) {
        env.error("during partial specialization parameter " + quoted(param->name) +
                      " not bound in inferred bindings",
                  EF_UNCONDITIONAL);
        break;
      }
      out.append(bound);
    }
  }
}

bool inferTemplateArguments(Env& env, MatchTypes& match, STemplateArgumentList& out,
                            PQName* finalName, Variable* primary, TypeListIter& argTypes,
                            int flags) {
  // Explicit arguments go first because deduction treats whatever is bound at its start as
  // explicit. `out` is written only after both steps succeed. `argTypes` is left advanced, so
  // trying another candidate needs an iterator at the start again.
  if (finalName && finalName->isPQ_template() &&
      !bindExplicitArguments(env, primary, finalName->asPQ_template()->sargs, match, flags)) {
    return false;
  }
  return deduceFromCallArguments(env, primary, argTypes, match, flags) &&
         argumentsFromBindings(env, match, out, flags, primary);
}

// ---------------------------------------------------------------- instantiation

Variable* instantiateFromBindings(Env& env, SourceLocation loc, Variable* primary,
                                  MatchTypes& match) {
  STemplateArgumentList args;
  // Flags of 0 keep this quiet, so an unbound parameter shows only as the null result.
  if (!argumentsFromBindings(env, match, args, 0, primary)) return nullptr;
  return instantiateFunctionDecl(env, loc, primary, args);
}

Variable* instantiateForCall(Env& env, Variable* primary, PQName* finalName,
                             ArgExpression* callArgs) {
  xassert(primary->isTemplateFunction());
  if (primary->overloadSet) {
    xassert(primary->type->isFunctionType());
    return primary;
  }
  xassert(primary->templateInfo()->isPrimary());

  // One matcher serves all three steps. Its mode and EF_DEDUCTION are what deduceFromCallArguments
  // asserts.
  MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
  TypeListIter_FakeList argTypes(callArgs);
  if (finalName && finalName->isPQ_template() &&
      !bindExplicitArguments(env, primary, finalName->asPQ_template()->sargs, match,
                             DEDUCE_REPORT_ERRORS)) {
    return nullptr;
  }
  // DEDUCE_WITH_RECEIVER is not passed, so `callArgs` must hold no receiver; for a method template
  // the receiver parameter is skipped.
  if (!deduceFromCallArguments(env, primary, argTypes, match, DEDUCE_REPORT_ERRORS)) {
    return nullptr;
  }
  STemplateArgumentList args;
  if (!argumentsFromBindings(env, match, args, DEDUCE_REPORT_ERRORS, primary)) return nullptr;
  return instantiateFunctionDecl(env, env.currentLocation(), primary, args);
}

}  // namespace norba
