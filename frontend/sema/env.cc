// The environment's construction and destruction, and the small makers of
// variables, functions, namespaces, types and syntax that the checks share.
#include "frontend/sema/env.h"

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/builtin_operators.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Sets up the state a type check starts from and supplies the small makers that build variables,
// functions, types and syntax. The constructor opens the global scope first, then makes the
// placeholders, namespace std, the allocation functions, the test hooks and the built-in
// operators, and sets constructionFinished last, which changes how newVariable works. Variables,
// types and permanent scopes belong to the type factory, while the scope stack holds plain
// pointers. Function types are built in a fixed order: flags and parameters, then
// finishParameters, then the variable that carries the type.
constexpr const char* kAssertSource = "cc_env";

// A trace flag read once per process.
class CachedTraceFlag {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object, as a string literal does.
  // No trace lookup happens here, so a namespace-scope object can be constructed before tracing is
  // set up.
  explicit CachedTraceFlag(const char* name) : name(name) {}
  // The first call fixes the answer; changing the trace flag afterwards has no effect on this
  // object.
  bool isOn() {
    if (!read) {
      value = isTracing(name);
      read = true;
    }
    return value;
  }

 private:
  const char* name;
  bool read = false;
  bool value = false;
};

CachedTraceFlag doNotOperatorOverload("doNotOperatorOverload");

}  // namespace

FeString ScopeSequence::text() const {
  FeStringBuilder sb;
  sb << "scope sequence\n";
  for (int i = 0; i < length(); i++) {
    sb << "\t[";
    sb.appendInt(i);
    sb << "] " << (*this)[i]->desc() << "\n";
  }
  return sb.str();
}

// ---------------------------------------------------------------- lifetime

Env::Env(StringInternTable& stringTable, LanguageOptions& lang, TypeFactory& typeFactory,
         TranslationUnit* unit)
    : envSelf(*this),
      inUninstantiatedTemplate(false),
      constructionFinished(false),
      disambiguationNestingLevel(0),
      checkFunctionBodies(true),
      inClassSecondPass(false),
      errors(*this),
      setAsideErrors(nullptr),
      instantiationLocations(10),
      stringTable(stringTable),
      lang(lang),
      typeFactory(typeFactory),
      preloadedVariables(10),
      conversionOperatorName(str("conversion-operator")),
      constructorSpecialName(str("constructor-special")),
      functionOperatorName(str("operator()")),
      receiverName(str("__receiver")),
      otherName(str("__other")),
      quotedC(str("\"C\"")),
      quotedCplusplus(str("\"C++\"")),
      string__func__(str("__func__")),
      string__FUNCTION__(str("__FUNCTION__")),
      string__PRETTY_FUNCTION__(str("__PRETTY_FUNCTION__")),
      mainName(str("main")),
      special_checkType(nullptr),
      special_getStandardConversion(nullptr),
      special_getImplicitConversion(nullptr),
      special_testOverload(nullptr),
      special_computeLUB(nullptr),
      special_checkCalleeDefnLine(nullptr),
      dependentTypeVar(nullptr),
      dependentVar(nullptr),
      errorTypeVar(nullptr),
      errorVar(nullptr),
      errorCompoundType(nullptr),
      globalScopeVariable(nullptr),
      builtinConstantPVariable(nullptr),
      translationUnit(unit),
      instantiateFunctionTemplateBodies(!isTracing("disableFBodyInst")),
      compareArgsToParams(!isTracing("doNotCompareArgsToParams") && lang.isCplusplus),
      strictInTemplates(!isTracing("permissive")) {
  // The real names are filled in near the end of construction. Until then an entry reads as null
  // rather than as an indeterminate pointer.
  for (StringRef& name : operatorNames) name = nullptr;

  // The global and namespace scopes outlive the environment: the variables
  // of the run point at them, so they belong to the type factory.
  Scope* global = typeFactory.keep(new Scope(SK_GLOBAL, 0, LOC_UNKNOWN));
  // This must precede every declaration below: the current location is read from the innermost
  // scope, and entering a name needs a scope to accept it.
  scopes.prepend(global);

  // A namespace variable has no type; its scope field is what leads to the names inside.
  globalScopeVariable = newVariable(LOC_INIT, str("<globalScope>"), nullptr, DF_NAMESPACE);
  globalScopeVariable->scope = global;

  // The placeholders come in pairs, one flagged as a type and one as an ordinary variable, so that
  // a failed or dependent lookup can return the sort of entity the caller asked for.
  dependentTypeVar = newVariable(LOC_INIT, str("<dependentTypeVar>"), dependentType(), DF_TYPEDEF);
  dependentVar = newVariable(LOC_INIT, str("<dependentVar>"), dependentType(), DF_NONE);
  errorTypeVar = newVariable(LOC_INIT, str("<errorTypeVar>"), errorType(), DF_TYPEDEF);
  errorVar = newVariable(LOC_INIT, str("<errorVar>"), errorType(), DF_NONE);
  errorCompoundType =
      typeFactory.makeCompoundType(CompoundType::K_CLASS, str("<errorCompoundType>"));
  // Going from the error class to its typedef variable thus arrives at the error type, as with the
  // variable itself.
  errorCompoundType->typedefVar = errorTypeVar;

  Type* voidType = getSimpleType(ST_VOID);
  Type* voidPtr = makePointerType(CV_NONE, voidType);
  // The allocation functions take a plain int size.
  Type* intType = getSimpleType(ST_INT);

  // std and bad_alloc have to exist before the allocation functions, because the exception
  // specification of operator new refers to the class type.
  Scope* stdScope = makeNamespace(LOC_INIT, str("std"));
  CompoundType* badAlloc = nullptr;
  Type* badAllocType =
      makeClassType(badAlloc, stdScope, str("bad_alloc"), LOC_INIT, CompoundType::K_CLASS, true);
  if (lang.badAllocInGlobalScope) {
    // makeClassType has filled in badAlloc by now. The alias can come back null, in which case
    // there is no tag to enter.
    Variable* alias = declareUsingAlias(LOC_INIT, badAlloc->typedefVar);
    if (alias) enterTypeTag(alias);
  }

  declareFunction(voidPtr, "operator new", {{intType, "sz"}}, FF_DEFAULT_ALLOC, badAllocType);
  declareFunction(voidPtr, "operator new[]", {{intType, "sz"}}, FF_DEFAULT_ALLOC, badAllocType);
  // Passing void as the exception type gives an empty list, that is throw(), where operator new
  // above lists bad_alloc.
  declareFunction(voidType, "operator delete", {{voidPtr, "p"}}, FF_DEFAULT_ALLOC, voidType);
  declareFunction(voidType, "operator delete[]", {{voidPtr, "p"}}, FF_DEFAULT_ALLOC, voidType);
  declareFunction(voidPtr, "__builtin_next_arg", {{getSimpleType(ST_ANY_TYPE), "p"}});

  if (lang.predeclareBool) {
    Variable* boolVar = newVariable(LOC_INIT, str("_Bool"), getSimpleType(ST_BOOL),
                                    DF_TYPEDEF | DF_GLOBAL | DF_BUILTIN);
    enterVariable(boolVar);
  }
  if (lang.predeclareBuiltins) addGnuBuiltins();

  // Only the interned name is kept; the variable stays reachable through the scope that
  // declareFunction entered it into.
  special_checkType = declareTestHook("__checkType")->name;
  special_getStandardConversion = declareTestHook("__getStandardConversion")->name;
  special_getImplicitConversion = declareTestHook("__getImplicitConversion")->name;
  special_testOverload = declareTestHook("__testOverload")->name;
  special_computeLUB = declareTestHook("__computeLUB")->name;
  special_checkCalleeDefnLine = declareTestHook("__checkCalleeDefnLine")->name;

  for (int op = 0; op < NUM_OVERLOADABLE_OPS; op++) {
    operatorNames[op] = str(operatorFunctionName[op]);
  }
  builtinOperators.reset(new BuiltinOperatorTable());
  // Runs while constructionFinished is still false, so non-parameter variables that registration
  // makes through newVariable are listed as preloaded too.
  builtinOperators->registerBuiltinOperators(*this);

  // Set any earlier, the implicit declarations made after it would be absent from
  // preloadedVariables.
  constructionFinished = true;
}

Env::~Env() {
  while (scopes.isNotEmpty()) {
    Scope* s = static_cast<Scope*>(scopes.removeFirst());
    // The namespace and global scopes made here were handed to typeFactory.keep, so deleting them
    // as well would free them twice. A scope that passes none of the three tests is owned by the
    // stack.
    const bool keptElsewhere = s->curCompound || s->namespaceVar || s->isGlobalScope();
    if (!keptElsewhere) delete s;
  }
}

// ---------------------------------------------------------------- extension points

void Env::functionTypeMade(FunctionType*, D_func*) {}

void Env::classDefinitionChecked(CompoundType*) {}

int Env::initializerCount(SourceLocation, Type*, IN_compound* init) { return init->inits.count(); }

void Env::variableAdded(Scope*, Variable*) {}

// ---------------------------------------------------------------- variables and functions

Variable* Env::newVariable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags) {
  // The factory gets this environment only once it is complete, and null while the constructor is
  // still running.
  Variable* v =
      typeFactory.makeVariable(loc, name, type, flags, constructionFinished ? this : nullptr);
  if (!constructionFinished && !(flags & DF_PARAMETER)) preloadedVariables.push(v);
  return v;
}

Variable* Env::declareFunction(Type* retType, const char* name,
                               std::initializer_list<ImplicitParam> params, FunctionFlags flags,
                               Type* exnType) {
  FunctionType* ft = makeFunctionType(retType);
  ft->flags = ft->flags | flags;
  for (const ImplicitParam& param : params) {
    ft->addParam(newVariable(LOC_INIT, str(param.name), param.type, DF_PARAMETER));
  }
  if (exnType) {
    // A null exnSpec means no specification at all, which differs from an empty one. So no type
    // leaves it null, void gives zero entries, and bad_alloc gives one.
    ft->exnSpec = new FunctionType::ExnSpec();
    if (!exnType->isSimple(ST_VOID)) ft->exnSpec->types.append(exnType);
  }
  // Comes after the last addParam, since it completes the parameter list.
  finishParameters(ft);

  Variable* v = newVariable(LOC_INIT, str(name), ft, DF_NONE);
  // Built-in operator candidates stay out of the scopes, so name lookup does not find them; the
  // caller has to keep the returned variable.
  if (!(flags & FF_BUILTINOP)) enterVariable(v);
  return v;
}

Variable* Env::declareTestHook(const char* name) {
  return declareFunction(getSimpleType(ST_INT), name, {}, FF_VARARGS);
}

Scope* Env::makeNamespace(SourceLocation loc, StringRef name) {
  Variable* v = newVariable(loc, name, nullptr, DF_NAMESPACE);
  if (name) enterVariable(v);

  Scope* s = typeFactory.keep(new Scope(SK_NAMESPACE, 0, loc));
  // The link goes both ways: qualified lookup gets from the variable to the scope, and the
  // destructor recognises a namespace scope by its namespaceVar.
  s->namespaceVar = v;
  v->scope = s;
  attachToEnclosingScope(s);

  if (!name) {
    // Without a name, nothing can qualify the members, so a using-edge from the enclosing scope
    // makes them visible there. The refresh then reapplies the active edges so that scopes already
    // open take in the new one.
    innermostScope()->addUsingEdge(s);
    refreshScopeOpeningEffects();
  }
  return s;
}

// ---------------------------------------------------------------- types

CVAtomicType* Env::getSimpleType(SimpleTypeId id, CvQualifiers cv) {
  return typeFactory.getSimpleType(id, cv);
}

CVAtomicType* Env::makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) {
  return typeFactory.makeCVAtomicType(atomic, cv);
}

PointerType* Env::makePointerType(CvQualifiers cv, Type* atType) {
  return typeFactory.makePointerType(cv, atType);
}

Type* Env::makeReferenceType(Type* atType) { return typeFactory.makeReferenceType(atType); }

FunctionType* Env::makeFunctionType(Type* retType) { return typeFactory.makeFunctionType(retType); }

void Env::finishParameters(FunctionType* ft) { typeFactory.finishParameters(ft); }

// Leaving the error type unwrapped lets later checks still recognise it with isError.
Type* Env::pointerTo(Type* t) { return t->isError() ? t : makePointerType(CV_NONE, t); }

Type* Env::decayedType(Type* t) {
  // The reference has to go first: a reference to int[3] then decays to int*, and a reference to a
  // function to a function pointer. Other types come back with their qualifiers unchanged.
  if (t->isReferenceType()) t = t->asReferenceType()->atType;
  if (t->isArrayType()) return makePointerType(CV_NONE, t->asArrayType()->eltType);
  if (t->isFunctionType()) return makePointerType(CV_NONE, t);
  return t;
}

Variable* Env::errorVariableFor(LookupFlagSet flags) {
  return (flags & (LF_ONLY_TYPES | LF_TYPENAME | LF_QUERY_TAGS)) ? errorTypeVar : errorVar;
}

bool Env::equivalentTypes(const Type* a, const Type* b, BaseType::EqFlags flags) {
  // Template matching is added whatever flags the caller passes. The norba:: qualifier selects the
  // free function; without it the name would find this member.
  return norba::equivalentTypes(typeFactory, a, b, flags | BaseType::EF_TEMPLATE_MATCH);
}

Variable* Env::followAliases(Variable* v) { return Variable::followUsingAliases(v); }

Variable* Env::followAliasesIfPlain(Variable* v) {
  // The null test must come first. An overload set on either end stops the step, because replacing
  // the variable would lose the set that `v` carries or swap in another.
  if (!v || !v->usingAliasTarget() || v->overloadSet || v->usingAliasTarget()->overloadSet) {
    return v;
  }
  return followAliases(v);
}

// ---------------------------------------------------------------- receivers

Type* Env::receiverType() {
  Variable* receiver = findVariable(receiverName, LF_NONE);
  return receiver ? receiver->type : nullptr;
}

Variable* Env::makeReceiverVariable(SourceLocation loc, NamedAtomicType* receiverClass,
                                    CvQualifiers cv, D_func* syntax) {
  // Stays null for a template parameter or other dependent class, which then takes the factory's
  // path below.
  CompoundType* ct = receiverClass->isCompoundType() ? receiverClass->asCompoundType() : nullptr;
  Type* type;
  if (ct && ct->isTemplate()) {
    Type* selfType = ct->selfType;
    // Inside a class template the receiver refers to the template's own self type, so that type
    // must be set before a receiver is made for any of its methods.
    xassert(selfType);
    type = makeReferenceType(typeFactory.applyCVToType(loc, cv, selfType, nullptr));
  } else {
    type = typeFactory.makeTypeOf_receiver(loc, receiverClass, cv, syntax);
  }
  return newVariable(loc, receiverName, type, DF_PARAMETER);
}

FunctionType* Env::makeDestructorType(SourceLocation loc, CompoundType* ct) {
  FunctionType* ft = makeFunctionType(getSimpleType(ST_VOID));
  ft->flags = ft->flags | FF_DTOR;
  // The receiver is unqualified and must be added before finishParameters. Without a class the
  // type has no parameters.
  if (ct) ft->addReceiver(makeReceiverVariable(loc, ct, CV_NONE, nullptr));
  finishParameters(ft);
  return ft;
}

Type* Env::typeInfoReference() {
  Scope* global = globalScopeOnStack();
  Scope* scope = global;
  Variable* stdVar = global->lookupVariable(str("std"), *this, LF_NONE);
  // If std is not found, or names something other than a namespace, type_info is looked up in the
  // global scope instead.
  if (stdVar && stdVar->hasFlag(DF_NAMESPACE)) scope = stdVar->scope;

  Variable* typeInfo = scope->lookupVariable(str("type_info"), *this, LF_ONLY_TYPES);
  if (typeInfo && typeInfo->hasFlag(DF_TYPEDEF)) {
    return makeReferenceType(
        typeFactory.applyCVToType(currentLocation(), CV_CONST, typeInfo->type, nullptr));
  }
  // error() returns the error type, so the caller gets a usable type even after the report.
  return error("must #include <typeinfo> before using typeid");
}

// ---------------------------------------------------------------- syntax

E_intLit* Env::buildIntLiteral(int value) {
  FeStringBuilder sb;
  sb.appendInt(value);
  E_intLit* lit = new E_intLit(str(sb.str().c_str()));
  // The node carries both spelling and value: 7 gives "7" and 7, while -1 gives "-1" and
  // 4294967295, the value modulo 2^32.
  lit->i = static_cast<std::uint32_t>(value);
  return lit;
}

ASTTypeId* Env::buildTypeId(Type* type) {
  const SourceLocation loc = currentLocation();
  // The type is already known, so it is wrapped directly in a specifier, and the declarator has a
  // null name because a type-id declares nothing.
  return new ASTTypeId(new TS_type(loc, type), new Declarator(new D_name(loc, nullptr), nullptr));
}

TemplateArgument* Env::buildTemplateArguments(const STemplateArgumentList& args) {
  // Built from the last argument so that each node can take its successor.
  GrowableStack<const STemplateArgument*> inOrder(10);
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    inOrder.push(static_cast<const STemplateArgument*>(it.data()));
  }
  TemplateArgument* first = nullptr;
  while (inOrder.isNotEmpty()) {
    const STemplateArgument* arg = inOrder.pop();
    switch (arg->kind) {
      case STemplateArgument::STA_TYPE:
        // For <int, 3> the stack yields 3 first, making a node with no successor, then int, whose
        // node takes that one as its successor. An empty list leaves null.
        first = new TA_type(buildTypeId(arg->typeValue()), first);
        break;
      case STemplateArgument::STA_INT:
        first = new TA_nontype(buildIntLiteral(arg->intValue()), first);
        break;
      case STemplateArgument::STA_REF:
      case STemplateArgument::STA_PTR:
      case STemplateArgument::STA_MEMBER_PTR:
      case STemplateArgument::STA_DEPEXPR:
      case STemplateArgument::STA_TEMPLATE:
        xfailure("unimplemented");
      default:
        xfailure("bad kind");
    }
  }
  return first;
}

PQ_qualifier* Env::makeScopeQualifier(Scope* s, PQName* rest) {
  Variable* typedefVar = s->getTypedefName();
  // The scope must have a typedef variable to take its name from; makeFullyQualifiedName therefore
  // stops before the global scope.
  xassert(typedefVar);
  TemplateInfo* ti = typedefVar->templateInfo();
  TemplateArgument* args = ti ? buildTemplateArguments(ti->arguments) : nullptr;
  return new PQ_qualifier(currentLocation(), typedefVar->name, args, rest);
}

PQName* Env::makeFullyQualifiedName(Scope* s, PQName* name) {
  // Works outwards, wrapping the name once per scope: for x in A::B it makes B::x, then A::B::x,
  // and the null-named qualifier below adds the leading "::". A null or global scope gives just
  // ::x.
  for (; s && !s->isGlobalScope(); s = s->parentScope) name = makeScopeQualifier(s, name);
  return new PQ_qualifier(currentLocation(), nullptr, nullptr, name);
}

bool Env::resolveOverloadedOperators() const {
  // The trace flag is cached after the first call, whereas the language option is read afresh.
  return !doNotOperatorOverload.isOn() && lang.overloadResolution;
}

}  // namespace norba
