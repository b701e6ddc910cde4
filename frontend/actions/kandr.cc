#include "frontend/actions/kandr.h"

#include <unordered_map>
#include <vector>

#include "frontend/actions/parse_env.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/pointer_map.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "kandr";

// A parameter of implicit int for an identifier no declaration mentions.
ASTTypeId* makeIntParameter(PQ_name const* identifier) {
  SourceLocation loc = identifier->loc;
  return new ASTTypeId(new TS_simple(loc, ST_INT),
                       new Declarator(new D_name(loc, new PQ_name(loc, identifier->name)), nullptr));
}

// Maps each declared parameter name to a new type-id made from its
// declaration; a later declaration of a name replaces an earlier one, which
// is deleted.
void mapParameterDeclarations(S_compound* paramDecls, PointerMap& declared) {
  for (int i = 0; i < paramDecls->stmts.count(); i++) {
    Declaration* declaration = paramDecls->stmts.nth(i)->asS_decl()->decl;
    xassert(declaration);
    for (Declarator* d = declaration->decllist; d; d = d->next) {
      PQName const* name = d->getDeclaredName();
      if (!name) continue;
      delete static_cast<ASTTypeId*>(declared.get(name->getName()));
      declared.add(name->getName(),
                   new ASTTypeId(declaration->spec->deepCopy(), d->deepCopy()));
    }
  }
}

// The parameter for each identifier of the list, in order: the mapped
// type-id (taken out of the map), or a new int parameter. A name listed
// again is an error and gets a copy, so that no parameter is listed twice.
std::vector<ASTTypeId*> parametersOfIdentifiers(ParseEnv& env, PQ_name* identifiers,
                                                PointerMap& declared) {
  std::vector<ASTTypeId*> params;
  std::unordered_map<StringRef, ASTTypeId*> listed;
  for (PQ_name* id = identifiers; id; id = id->next) {
    ASTTypeId* param = static_cast<ASTTypeId*>(declared.get(id->name));
    auto earlier = listed.find(id->name);
    if (earlier != listed.end()) {
      FeString msg = FeString("duplicate parameter name in identifier list: ") + id->name;
      env.error(id->loc, msg.c_str());
      param = earlier->second->deepCopy();
    }
    if (param) {
      param->decl->decl->loc = id->loc;
    } else {
      param = makeIntParameter(id);
    }
    declared.add(id->name, nullptr);
    listed.emplace(id->name, param);
    params.push_back(param);
  }
  return params;
}

}  // namespace

D_func* IDeclarator::innermostFunc() {
  IDeclarator* base = getBase();
  D_func* inner = base ? base->innermostFunc() : nullptr;
  if (inner) return inner;
  return isD_func() ? asD_func() : nullptr;
}

void PQ_name::setNext(PQ_name* newNext) {
  xassert(next == NULL);
  next = newNext;
}

D_func* newFunctionDeclarator(ParseEnv& env, SourceLocation loc, IDeclarator* base,
                              ASTTypeId* params, CvQualifiers cv, ExceptionSpec* exnSpec,
                              PQ_name* kAndR_params) {
  if (env.lang.allowImplicitInt && !env.filterImplicitIntFirstParam(loc, base, params)) {
    return nullptr;
  }
  return new D_func(loc, base, params, cv, exnSpec, kAndR_params);
}

Function* makeKandRFunction(ParseEnv& env, SourceLocation, Declaration* declSpecifier,
                            IDeclarator* declarator, S_compound* paramDecls, S_compound* body) {
  Function* f = new Function(declSpecifier->dflags, declSpecifier->spec,
                             new Declarator(declarator, nullptr), nullptr, body, nullptr);

  PointerMap declared;
  mapParameterDeclarations(paramDecls, declared);

  D_func* df = declarator->innermostFunc();
  xassert(df);
  xassert(!df->params);

  std::vector<ASTTypeId*> params = parametersOfIdentifiers(env, df->kAndR_params, declared);
  for (size_t i = params.size(); i-- > 1;) params[i - 1]->setNextAcrossAmbiguities(params[i]);
  df->params = params.empty() ? nullptr : params.front();
  // Declarations of names the list does not mention are dropped.
  for (PointerMapIter it(declared); !it.isDone(); it.adv()) {
    delete static_cast<ASTTypeId*>(it.value());
  }

  declSpecifier->spec = nullptr;
  delete declSpecifier;
  return f;
}

}  // namespace norba
