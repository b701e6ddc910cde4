/*
 * Small factories that assemble Function nodes and the placeholder return specifier; the specifier
 * variant unpacks a Declaration and hands its parts to newFunction, so the Declarator wrapping is
 * done in one place.
 */
#include "frontend/actions/function_nodes.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_actions";
}  // namespace

TS_simple* newCDtorSpecifier(SourceLocation loc, CvQualifiers cv) {
  TS_simple* specifier = new TS_simple(loc, ST_CDTOR);
  specifier->cv = cv;
  return specifier;
}

Function* newFunction(DeclFlagSet dflags, TypeSpecifier* retspec, IDeclarator* decl,
                      MemberInit* inits, S_compound* body, Handler* handlers) {
  return new Function(dflags, retspec, new Declarator(decl, nullptr), inits, body, handlers);
}

Function* newFunctionFromSpecifier(Declaration* declSpecifier, IDeclarator* decl,
                                   S_compound* body, Handler* handlers) {
  xassert(declSpecifier != nullptr);
  DeclFlagSet dflags = declSpecifier->dflags;
  TypeSpecifier* retspec = declSpecifier->spec;
  // The specifier is detached before the delete, so the Declaration's destructor finds no pointer
  // to the node that the function keeps using.
  declSpecifier->spec = nullptr;
  delete declSpecifier;
  return newFunction(dflags, retspec, decl, nullptr, body, handlers);
}

}  // namespace norba
