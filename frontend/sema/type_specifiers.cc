// The checks of type specifiers: a typedef or class name, a built-in type,
// an elaborated "struct/class/union/enum" reference, and an enum definition
// with its enumerators. In an ambiguous C statement the name check is what
// usually decides against the declaration reading: a name that is a
// variable, or that is not declared, gives a disambiguating error.
#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/error_list.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/statement_checks.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_specialization.h"
#include "frontend/sema/type_specifiers.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

FeString quoted(const PQName* name) { return FeString("`") + name->toString() + "'"; }

// The qualified names that the gcc-2 tolerance accepts as types without the
// keyword "typename" (first qualifier and last component).
bool isGcc2DependentTypeName(const PQName* name) {
  static const char* const kNames[][2] = {
      {"__default_alloc_template", "_Obj"},
      {"basic_string", "Rep"},
      {"basic_string", "size_type"},
  };
  if (!name->isPQ_qualifier()) return false;
  // Both names are compared as text, and only the first qualifier counts: `basic_string<T>::Rep`
  // is accepted, while `std::basic_string<T>::Rep` has the first qualifier `std` and is not.
  const char* qualifier = name->asPQ_qualifierC()->qualifier;
  const char* last = name->getName();
  if (!qualifier || !last) return false;
  for (const auto& entry : kNames) {
    if (FeString(qualifier) == entry[0] && FeString(last) == entry[1]) return true;
  }
  return false;
}

CompoundType::Keyword classKeyword(TypeIntr keyword) {
  // The cast relies on the class keywords having the same values in both enums. TI_ENUM must not
  // get here; TS_elaborated::itcheck handles it before it calls findOrDeclareClass.
  return static_cast<CompoundType::Keyword>(keyword);
}

}  // namespace

// Each kind of specifier finds its type in itcheck, and the const/volatile flags written beside it
// are applied here afterwards. A null from applyCVToType means that the type cannot take them, and
// the result is then an error type.
Type* TypeSpecifier::tcheck(Env& env, DeclFlagSet dflags) {
  env.setLocation(loc);
  Type* type = itcheck(env, dflags);
  if (Type* qualified = env.typeFactory.applyCVToType(loc, cv, type, this)) return qualified;
  return env.errorForType(type,
                          FeString("cannot apply const/volatile to type `") + type->toString() + "'");
}

Type* TS_simple::itcheck(Env& env, DeclFlagSet) {
  return env.getSimpleType(id == ST_IMPLICIT_INT ? ST_INT : id, cv);
}

Type* TS_name::itcheck(Env& env, DeclFlagSet) {
  tcheckPQName(env, name, nullptr, LF_NO_DENOTED_SCOPE);

  LookupFlagSet flags = LF_EXPECTING_TYPE;
  // A remembered variable ends the check at once, without the `typename` tests or another lookup.
  // It is stored only at the end of this method, so a name that failed is looked up again.
  if (Variable* remembered = usePreviousNonDependentLookup(env, name->loc, flags, savedVar)) {
    var = remembered;
    return remembered->type;
  }

  // Without `typename` an error here may just mean that the statement is no declaration, so it is
  // marked as disambiguating. Once `typename` is written the name can only be meant as a type, and
  // errors become ordinary ones.
  unsigned errorFlags = EF_DISAMBIGUATING;
  if (typenameUsed) {
    if (!name->isPQ_qualifier()) {
      env.error("the `typename' keyword can only be used with a qualified name", EF_NONE);
    }
    flags |= LF_TYPENAME;
    errorFlags = EF_NONE;
  }
  // In C a struct tag alone is not a type name: after `struct S {};` a plain `S` must not find the
  // class.
  if (!env.lang.isCplusplus) flags |= LF_SKIP_CLASSES;
  if (!name->getUnqualifiedName()->isPQ_template()) flags |= LF_SELFNAME;

  Variable* found = env.lookupPQ(name, flags);
  // A name inside a dependent scope yields a variable of dependent type, which is taken as a
  // non-type unless `typename` says otherwise. The tolerated names are reported according to the
  // setting and looked up again as if the keyword had been written; otherwise the typedef test
  // below would reject them.
  if (found && found->type && found->type->isSimple(ST_DEPENDENT) &&
      !found->hasFlag(DF_TYPEDEF)) {
    if (env.lang.missingTemplateKeywords == TOL_ERROR || !isGcc2DependentTypeName(name)) {
      return env.error(FeString("dependent name ") + quoted(name) +
                           " used as a type, but the 'typename' keyword was not supplied",
                       errorFlags);
    }
    env.reportBySetting(env.lang.missingTemplateKeywords, name->loc,
                        FeString("dependent type name ") + quoted(name) +
                            " requires 'typename' keyword (gcc-2 bug allows it)");
    flags |= LF_TYPENAME;
    found = env.lookupPQ(name, flags);
  }

  if (!found) {
    if (name->getUnqualifiedName()->isPQ_template()) {
      // This second lookup only asks what kind of name it is; what it
      // reports, the first lookup has reported already.
      ErrorList earlier;
      earlier.takeMessages(env.errors);
      Variable* primary = env.lookupPQ(name, flags | LF_TEMPL_PRIMARY);
      env.errors.deleteAll();
      env.errors.takeMessages(earlier);
      // If the name is a class template, only its arguments can be at fault. Another reading of
      // the statement would not help, so the error is no longer a disambiguating one.
      if (primary && primary->isTemplateClass()) errorFlags = EF_NONE;
    }
    return env.error(FeString("there is no type called ") + quoted(name), errorFlags);
  }
  if (!found->hasFlag(DF_TYPEDEF)) {
    return env.error(FeString("variable name ") + quoted(name) + " used as if it were a type",
                     errorFlags);
  }
  // Aliases are resolved before the variable is stored, so a later check that uses the remembered
  // lookup gets the same variable as this one.
  var = Env::followAliases(found);
  rememberNonDependentLookup(env, name->loc, savedVar, var);
  return var->type;
}

Type* TS_elaborated::itcheck(Env& env, DeclFlagSet dflags) {
  env.setLocation(loc);
  tcheckPQName(env, name, nullptr, LF_NO_DENOTED_SCOPE);

  if (keyword != TI_ENUM) {
    CompoundType* ct = findOrDeclareClass(env, loc, dflags, keyword, name);
    // findOrDeclareClass returns null after an error, but also silently for a type variable or a
    // dependent type. The error class takes its place so that namedType and the returned type can
    // be set in either case.
    if (!ct) ct = env.errorCompoundType;
    namedType = ct;
    return ct->typedefVar->type;
  }

  Variable* tag = env.lookupPQ(name, LF_ONLY_TYPES);
  if (tag) {
    xassert(tag->hasFlag(DF_TYPEDEF));
    if (tag->type->isEnumType()) {
      EnumType* et = tag->type->asCVAtomicTypeC()->atomic->asEnumType();
      // This tells the enum's own tag from a typedef of it. After `typedef enum E F;`, looking up
      // `F` gives E's type, but E's typedefVar is not `F`, so `enum F` is rejected.
      if (et->typedefVar == tag) {
        namedType = et;
        return env.makeCVAtomicType(et, CV_NONE);
      }
      return env.error(quoted(name) + " is a typedef-name, so cannot be used after 'enum'");
    }
    return env.error(quoted(name) + " is not an enum");
  }
  // The new enum has no values yet. TS_enumSpec::itcheck can find it by its tag and add the
  // enumerators to this same object, so types already made from it stay valid.
  if (env.lang.forwardEnums && !name->isPQ_qualifier()) {
    EnumType* et = env.typeFactory.keep(new EnumType(name->getName()));
    namedType = et;
    return env.makeEnum(loc, et);
  }
  return env.error(FeString("there is no enum called ") + quoted(name), EF_DISAMBIGUATING);
}

Type* TS_enumSpec::itcheck(Env& env, DeclFlagSet) {
  env.setLocation(loc);
  EnumType* et = nullptr;
  Type* type = nullptr;
  if (env.lang.forwardEnums && name) {
    // Only a declaration in the innermost scope is completed. An enum of the same name further out
    // is left alone, and a new one is made that hides it.
    et = env.findEnumTag(name, LF_INNER_ONLY);
    if (et) {
      type = et->typedefVar->type;
      // Having values is what marks an enum as defined. On a second definition the method returns
      // before its enumerators are checked, so the first set of values stays unchanged.
      if (!et->valueIndex.isEmpty()) {
        env.error(FeString("multiply defined enum ") + quotedName(name));
        return type;
      }
    }
  }
  if (!et) {
    et = env.typeFactory.keep(new EnumType(name));
    type = env.makeEnum(loc, et);
  }
  // The order matters, since each enumerator starts from the nextValue left by the one before and
  // may name earlier ones. In `enum { A = 3, B = A + 1, C }`, A leaves 4, B evaluates to 4 and
  // leaves 5, and C takes 5.
  for (Enumerator* e = elts; e; e = e->next) e->tcheck(env, et, type);
  enumType = et;
  return type;
}

void Enumerator::tcheck(Env& env, EnumType* parentEnum, Type* parentType) {
  var = env.newVariable(loc, name, parentType, DF_ENUMERATOR);

  int value = parentEnum->nextValue;
  // The next value wraps to INT_MIN only after an enumerator of value
  // INT_MAX; an enumerator that takes it has no int value.
  if (!expr && value == INT_MIN) env.error("overflow in enumeration values");
  if (expr) {
    expr->tcheck(env, expr);
    int evaluated = 0;
    bool dependent = false;
    // If the expression depends on a template parameter or cannot be evaluated, the enumerator
    // keeps the running value, and counting goes on from there.
    if (constEvalInt(env, expr, evaluated, dependent) && !dependent) value = evaluated;
  }
  // For a repeated name the first value stays in the enum; enterVariable below then reports the
  // conflict.
  if (!parentEnum->getValue(name)) parentEnum->addValue(name, value, var);
  enumValue = value;
  // Adding in unsigned arithmetic avoids signed overflow, which is undefined: 2147483647 becomes
  // 2147483648 and converts back to INT_MIN, the value tested above.
  parentEnum->nextValue = static_cast<int>(static_cast<std::uint32_t>(value) + 1u);

  // The variable enters the scope only after its expression has been checked, so in `enum { x = x
  // }` the second `x` means an outer one.
  if (!env.enterVariable(var)) {
    env.error(FeString("enumerator ") + name +
              " conflicts with an existing variable or typedef by the same name");
  }
}

// ---------------------------------------------------------------- classes

CompoundType* findOrDeclareClass(Env& env, SourceLocation loc, DeclFlagSet dflags,
                                 TypeIntr keyword, PQName* name) {
  // The work goes in stages: reject impossible combinations, look up the named class, turn from a
  // primary template to its specialisation if arguments call for it, then either reconcile with
  // the class found or create a new one. Null means that there is no usable class.
  bool forward = (dflags & DF_FORWARD) != 0;
  const bool definition = (dflags & DF_DEFINITION) != 0;
  xassert(!(forward && definition));
  if (dflags & DF_FRIEND) {
    if (definition) {
      env.error("no friend definitions, please");
      return nullptr;
    }
    // A friend declaration does not introduce the class into the current scope. With `forward`
    // cleared, the lookup may search outer scopes, and a new class goes to the scope outside the
    // enclosing classes.
    forward = false;
  }
  Scope* inner = env.innermostScope();
  const bool hasParams = inner->scopeKind == SK_TEMPLATE_PARAMS;
  const bool hasArgs = name && name->getUnqualifiedName()->isPQ_template();
  // Old library sources specialise string_char_traits without "template <>".
  bool implicitEmptyParams = false;
  if (definition && hasArgs && !hasParams) {
    if (env.lang.missingTemplateKeywords == TOL_ERROR ||
        std::strcmp(name->getName(), "string_char_traits") != 0) {
      env.error(
          "class specifier name can have template arguments only in a templatized definition");
      return nullptr;
    }
    env.reportBySetting(env.lang.missingTemplateKeywords, loc,
                        "explicit class specialization requires \"template <>\" (gcc-2 bug "
                        "allows it)");
    implicitEmptyParams = true;
  }
  if (hasParams || hasArgs) {
    if (keyword == TI_UNION) {
      env.error("template unions are not allowed");
      return nullptr;
    }
    if (hasParams && inner->templateParams.isEmpty() && !hasArgs) {
      env.error("complete specialization (\"<>\") requires template args");
      return nullptr;
    }
  }
  // Both `template <> class A<int>` and `template <class T> class A<T*>` count as specialisations;
  // a plain reference to `A<int>` without a parameter list does not.
  const bool specialization = (hasParams || implicitEmptyParams) && hasArgs;

  // A qualified definition stands, with its parameter lists, below the
  // scopes of its qualifier: one list more than the enclosing classes have
  // belongs to a member template.
  Scope* memberParams = nullptr;
  int paramLists = 0;
  if (definition && !hasParams && !hasArgs && name && name->isPQ_qualifier()) {
    // The walk goes outwards past the qualifier's class and namespace scopes, then counts adjacent
    // parameter lists. For `template <class T> template <class U> class A<T>::B {}` it meets U's
    // list first, which becomes memberParams, then T's, giving paramLists 2. With one list on the
    // enclosing class, the test below finds 2 == 1 + 1 and takes B as a member template.
    for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
      Scope* s = static_cast<Scope*>(it.data());
      if (s->scopeKind == SK_TEMPLATE_PARAMS) {
        if (!memberParams) memberParams = s;
        paramLists++;
      } else if ((!s->isClassScope() && !s->isNamespace()) || memberParams) {
        break;
      }
    }
  }

  CompoundType* ct = nullptr;
  if (name) {
    LookupFlagSet flags = LF_ONLY_TYPES;
    // An unqualified definition or forward declaration concerns the current scope only, so a class
    // of the same name further out must not be picked up.
    if (!name->isPQ_qualifier() && (definition || forward)) flags |= LF_INNER_ONLY;
    if (hasParams || implicitEmptyParams || memberParams) flags |= LF_TEMPL_PRIMARY;
    if (!definition) {
      if (!env.lang.isCplusplus) flags |= LF_QUERY_TAGS;
      if (Variable* tag = env.lookupPQ(name, flags)) {
        Type* t = tag->type;
        // No error is reported here, so a caller must not take null as proof that one was.
        if (t->isTypeVariable() || t->isGeneralDependent()) return nullptr;
        if (!t->isCompoundType()) {
          env.errorForType(t, quoted(name) + " is not a struct/class/union");
          return nullptr;
        }
        ct = t->asCompoundTypeC();
        if (env.lang.isCplusplus && ct->typedefVar != tag) {
          env.error(quoted(name) + " is a typedef-name, so cannot be used after '" +
                    typeIntrName(keyword) + "'");
          return nullptr;
        }
      }
    } else {
      ct = env.findPQClassTag(name, flags);
    }
    // A qualified name or one with arguments cannot introduce a new class. This return also
    // guarantees that `ct` is set when the specialisation code below uses it.
    if (!ct && (name->isPQ_qualifier() || hasArgs)) {
      env.error(FeString("no such ") + typeIntrName(keyword) + ": " + quoted(name));
      return nullptr;
    }
  }

  const STemplateArgumentList* specArgs =
      specialization ? &name->getUnqualifiedName()->asPQ_templateC()->sargs : nullptr;
  CompoundType* primary = nullptr;
  if (specialization) {
    if (!ct->isTemplate()) {
      env.error("attempt to specialize a non-template");
      return nullptr;
    }
    // From here `ct` stands for the specialisation, not the template. If it stays null, a new
    // class is created further down and added to `primary`.
    primary = ct;
    ct = nullptr;
    TemplateInfo* primaryInfo = primary->templateInfo();
    if (Variable* existing = primaryInfo->findSpecialization(env.typeFactory, *specArgs)) {
      ct = existing->type->asCompoundTypeC();
    }
  }

  if (ct) {
    const CompoundType::Keyword wanted = classKeyword(keyword);
    if (ct->keyword != wanted) {
      // `struct` and `class` may be mixed between declarations, and the definition's keyword wins;
      // a union must be declared as a union throughout.
      if ((ct->keyword == CompoundType::K_UNION) != (wanted == CompoundType::K_UNION)) {
        env.error(FeString("there is already a ") + ct->toCString() +
                  ", but here you're defining a " + typeIntrName(keyword) + " " +
                  name->toString());
        return nullptr;
      }
      if (definition) {
        traceStream("env") << "changing " << ct->toCString() << " to a "
                           << typeIntrName(keyword) << std::endl;
        ct->keyword = wanted;
      }
    }
    // A declaration with parameters, or naming the class without
    // arguments, must agree with the parameters the class was declared with.
    TemplateInfo* info = ct->templateInfo();
    if (memberParams && ct->isTemplate() && info->isPrimary() &&
        paramLists == info->enclosingParamLists.count() + 1 &&
        memberParams->templateParams.count() == info->params.count()) {
      memberParams->setParameterizedEntity(ct->typedefVar);
    } else if (hasParams || !hasArgs) {
      checkClassTemplateRedeclaration(env, ct);
    }
    if (definition) {
      if (ct->templateInfo()) {
        traceStream("template") << "template class " << (specialization ? "specialization " : "")
                                << "definition: " << ct->templateInfo()->templateName()
                                << std::endl;
      }
      if (ct->forward) {
        ct->forward = false;
      } else {
        env.error(ct->toCString() + " has already been defined");
      }
    }
    return ct;
  }

  if (specialization) {
    env.makeClassType(ct, nullptr, name->getName(), loc, classKeyword(keyword), !definition);
    // No parameter scope exists in the tolerated case, so the class is given empty template
    // information to hold its arguments.
    if (implicitEmptyParams) ct->setTemplateInfo(new TemplateInfo(loc));
    TemplateInfo* ti = ct->templateInfo();
    xassert(ti);
    env.acceptingScope(DF_TYPEDEF)->registerVariable(ct->typedefVar);
    env.attachToEnclosingScope(ct);
    ti->copyArguments(*specArgs);
    if (ct->selfType && ct->selfType->isPseudoInstantiation()) {
      PseudoInstantiation* self = ct->selfType->asCVAtomicType()->atomic->asPseudoInstantiation();
      // Inside a specialisation such as `A<T*>`, the class's own type must carry the arguments
      // `T*` rather than the plain parameters, so the old list is deleted and replaced.
      self->args.deleteAll();
      copyArgumentList(self->args, *specArgs);
    }
    ct->instName =
        env.stringTable.add((FeString(ct->name) + templateArgsToString(*specArgs)).c_str());
    // The arguments are in place before the class joins the primary's list, because
    // findSpecialization searches by arguments.
    primary->templateInfo()->addSpecialization(ct->typedefVar);
    // In the tolerated case `inner` is an ordinary scope, not a parameter list, and must not be
    // tied to the class.
    if (!implicitEmptyParams) inner->setParameterizedEntity(ct->typedefVar);
    traceStream("template") << (definition ? "defn" : "decl")
                            << " of specialization of template class"
                            << primary->typedefVar->qualifiedName() << ", " << ct->instName
                            << std::endl;
    if (definition) ti->defnScope = env.innermostNonTemplateScope();
    return ct;
  }

  // `struct S;` and definitions declare the class in the current accepting scope. A mere mention,
  // such as `struct S* p;` inside a class, declares it outside the enclosing classes, as do
  // friends.
  Scope* scope = (forward || definition) ? env.acceptingScope(DF_TYPEDEF)
                                         : env.outerNonClassScope();
  env.makeClassType(ct, scope, name ? name->getName() : nullptr, loc, classKeyword(keyword),
                    !definition);
  if (hasParams) {
    TemplateInfo* ti = ct->templateInfo();
    traceStream("template") << "template class " << (definition ? "defn" : "decl") << ": "
                            << (ti ? ti->templateName() : ct->toCString()) << std::endl;
    if (definition && ti) ti->defnScope = env.innermostNonTemplateScope();
  }
  return ct;
}

}  // namespace norba
