// Test helpers for the syntax-tree printer: a world that makes and finally
// frees the types and variables that checked trees point to, builders of
// small checked expressions, and the text a node prints.
#ifndef NORBA_TESTS_FRONTEND_AST_PRINT_TEST_SUPPORT_H
#define NORBA_TESTS_FRONTEND_AST_PRINT_TEST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/ast/syntax_printer.h"
#include "frontend/ast/type_printer.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"

namespace norba {
namespace testing_support {

StringRef interned(const char* text);

// Owns the types, classes, variables and template informations it makes.
class PrintWorld {
 public:
  PrintWorld() = default;
  PrintWorld(const PrintWorld&) = delete;
  PrintWorld& operator=(const PrintWorld&) = delete;
  ~PrintWorld();

  CVAtomicType* simple(SimpleTypeId id, CvQualifiers cv = CV_NONE);
  PointerType* pointerTo(Type* at, CvQualifiers cv = CV_NONE);
  ReferenceType* referenceTo(Type* at);
  ArrayType* arrayOf(Type* element, int size);
  // Parameters are added in order; a method's first one is the receiver.
  FunctionType* function(Type* ret, std::vector<Variable*> params = {},
                         FunctionFlags flags = FF_NONE);
  CompoundType* makeClass(const char* name);
  Type* typeOf(AtomicType* atomic);
  // Null name: a nameless variable.
  Variable* var(const char* name, Type* type, DeclFlagSet flags = DF_NONE);
  Variable* param(const char* name, Type* type) { return var(name, type, DF_PARAMETER); }
  // New template information attached to (and owned by) `v`.
  TemplateInfo* templateInfo(Variable* v);

  // -- Checked nodes, owned by the caller
  E_variable* ref(Variable* v);
  // An E_variable named `name` with the variable of that name, of type int.
  E_variable* ref(const char* name);
  E_intLit* lit(const char* text);
  // A type-id whose declarator declares `declared` (null: abstract) with the
  // variable of that name and type.
  ASTTypeId* typeId(Type* type, const char* declared = nullptr);

 private:
  BasicTypeFactory factory;
  std::vector<std::unique_ptr<BaseType>> types;
  std::vector<std::unique_ptr<AtomicType>> atomics;
  std::vector<std::unique_ptr<Variable>> variables;

  template <class T>
  T* keepType(T* t) {
    types.emplace_back(t);
    return t;
  }
};

// What printing gives before any held newline is written, and how many
// newlines are still held.
struct Printed {
  std::string text;
  int heldNewlines;
};

template <class Node>
Printed printNode(const Node* node) {
  FeStringBuilder text;
  StringBuilderOutStream builderOut(text);
  CodeOutStream code(builderOut);
  TypePrinterC typePrinter;
  PrintContext env(typePrinter, &code);
  node->print(env);
  Printed printed{text.c_str(), code.getBufferedNewlines()};
  code.finish();
  return printed;
}

std::string typeText(const Type* type, const char* name);

}  // namespace testing_support
}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_AST_PRINT_TEST_SUPPORT_H
