// The indentation primitive of the syntax tree's debug dump (tree_dump.h),
// and printers of one text or a list of texts in the dump's form and in the
// XML-like form of ast_xml_writer.h.
#ifndef NORBA_FRONTEND_AST_DUMP_PRINTERS_H
#define NORBA_FRONTEND_AST_DUMP_PRINTERS_H

#include <ostream>

#include "frontend/base/fe_string.h"
#include "frontend/base/loc_string.h"
#include "frontend/base/ptr_tail_list.h"

namespace norba {

// Writes n blanks (nothing for n <= 0) and returns the stream.
std::ostream& writeIndent(std::ostream& out, int n);

// `indentation` blanks, the name, " = ", the quoted and escaped text.
void debugPrintStr(const FeString& text, const char* name, std::ostream& out, int indentation);
// A <member type=string ...> element holding the quoted text as its value.
void xmlPrintStr(const FeString& text, const char* name, std::ostream& out, int indentation);

// `indentation` blanks, the name, ": ", the quoted and escaped elements
// separated by ", ".
void debugPrintStringList(const OwnerTailList<FeString>& list, const char* name, std::ostream& out,
                          int indentation);
void debugPrintStringList(const OwnerTailList<LocString>& list, const char* name,
                          std::ostream& out, int indentation);
// A <member type=stringList ...> element with one <object ...> line per
// element.
void xmlPrintStringList(const OwnerTailList<FeString>& list, const char* name, std::ostream& out,
                        int indentation);
void xmlPrintStringList(const OwnerTailList<LocString>& list, const char* name, std::ostream& out,
                        int indentation);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_DUMP_PRINTERS_H
