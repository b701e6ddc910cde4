/*
 * Builds types, variables and small trees by hand, with the links that the printer reads already
 * filled in, so that printing can be tested without parsing or checking any source. Types pass
 * through keepType() and live as long as the PrintWorld, and the nodes merely point to them, so a
 * tree has to be printed while its world exists.
 */
#include "print_test_support.h"

#include "frontend/base/string_intern_table.h"

namespace norba {
namespace testing_support {

StringRef interned(const char* text) { return globalStringTable().internString(text); }

PrintWorld::~PrintWorld() = default;

CVAtomicType* PrintWorld::simple(SimpleTypeId id, CvQualifiers cv) {
  return keepType(factory.getSimpleType(id, cv));
}

PointerType* PrintWorld::pointerTo(Type* at, CvQualifiers cv) {
  return keepType(factory.makePointerType(cv, at));
}

ReferenceType* PrintWorld::referenceTo(Type* at) { return keepType(factory.makeReferenceType(at)); }

ArrayType* PrintWorld::arrayOf(Type* element, int size) {
  return keepType(factory.makeArrayType(element, size));
}

FunctionType* PrintWorld::function(Type* ret, std::vector<Variable*> params, FunctionFlags flags) {
  FunctionType* ft = keepType(factory.makeFunctionType(ret));
  ft->flags = flags;
  for (Variable* p : params) ft->params.append(p);
  return ft;
}

CompoundType* PrintWorld::makeClass(const char* name) {
  CompoundType* ct = factory.makeCompoundType(CompoundType::K_CLASS, interned(name));
  atomics.emplace_back(ct);
  ct->typedefVar = new Variable(LOC_UNKNOWN, ct->name, typeOf(ct), DF_TYPEDEF);
  return ct;
}

// Keeps the new wrapper but not the atomic type, which may therefore be a local object of the
// test.
Type* PrintWorld::typeOf(AtomicType* atomic) {
  return keepType(factory.makeCVAtomicType(atomic, CV_NONE));
}

Variable* PrintWorld::var(const char* name, Type* type, DeclFlagSet flags) {
  Variable* v = new Variable(LOC_UNKNOWN, name ? interned(name) : nullptr, type, flags);
  variables.emplace_back(v);
  return v;
}

TemplateInfo* PrintWorld::templateInfo(Variable* v) {
  return new TemplateInfo(LOC_UNKNOWN, v);
}

E_variable* PrintWorld::ref(Variable* v) {
  E_variable* e = new E_variable(new PQ_name(LOC_UNKNOWN, v->name));
  e->var = v;
  e->type = v->type;
  return e;
}

// Makes a new variable on each call, so two references to "x" print alike but point to different
// variables.
E_variable* PrintWorld::ref(const char* name) { return ref(var(name, simple(ST_INT))); }

E_intLit* PrintWorld::lit(const char* text) { return new E_intLit(interned(text)); }

ASTTypeId* PrintWorld::typeId(Type* type, const char* declared) {
  PQName* name = declared ? new PQ_name(LOC_UNKNOWN, interned(declared)) : nullptr;
  Declarator* decl = new Declarator(new D_name(LOC_UNKNOWN, name), nullptr);
  decl->var = var(declared, type);
  return new ASTTypeId(new TS_simple(LOC_UNKNOWN, ST_INT), decl);
}

std::string typeText(const Type* type, const char* name) {
  FeStringBuilder text;
  StringBuilderOutStream out(text);
  TypePrinterC().print(out, type, name);
  return text.c_str();
}

}  // namespace testing_support
}  // namespace norba
