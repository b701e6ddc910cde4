// TypePrinterC, the type printer of the syntax-tree printer: writes front-end
// types (frontend/types) in C declarator syntax around a name. While it
// prints, the types' own text operations are suspended
// (TypePrintSwitches::typePrintingEnabled), so it builds every text itself.
#ifndef NORBA_FRONTEND_AST_TYPE_PRINTER_H
#define NORBA_FRONTEND_AST_TYPE_PRINTER_H

#include "frontend/ast/print_context.h"
#include "frontend/base/fe_string.h"

namespace norba {

class TypePrinterC : public TypePrinter {
 public:
  TypePrinterC() = default;
  void print(OutStream& out, const Type* type, const char* name) override;

  // The text print writes, built under the same suspension.
  FeString typeText(const Type* type, const char* name);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_TYPE_PRINTER_H
