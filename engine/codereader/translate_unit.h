// Translation of the front end's syntax tree into the code IR: a code root
// (DVIR::TranslationUnit) with the code's global scope and one function per
// function definition, in source order. Declarations are translated in
// translate_declarations.h, types in translate_types.h, statements in
// translate_statements.h and expressions in translate_expressions.h.
//
// The translation keeps its state in the inspection's context
// (engine/ir/inspection_context.h: currentDeclarationScope, the block stack
// of engine/ir/block_stack.h): two translations must not overlap.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H

#include <string>

namespace norba {
class PQName;
class TranslationUnit;
}  // namespace norba

namespace DVIR {

class SymbolTable;
class TranslationUnit;

// The table that receives the declarations met as statements: the global
// table before each file-scope declaration, the body's table before each
// function body. Not reset when a translation ends; null before the first
// of the inspection; not owned.
SymbolTable* currentDeclarationScope();
void setCurrentDeclarationScope(SymbolTable* scope);

// A new factory-owned code root for the syntax tree. Forms other than
// declarations and function definitions (templates, linkage blocks, asm,
// namespaces) are skipped. Each construct without IR form is recorded in the
// function holding it, or in the root for file-scope declarations
// (engine/ir/untranslated_construct.h).
TranslationUnit* translateTranslationUnit(norba::TranslationUnit* root);

// Translates the kept syntax tree (syntaxTreeRoot, front_end_parse.h), then
// releases every syntax tree: the code IR holds all it needs of them, and a
// tree of a large file takes more memory than its IR.
TranslationUnit* translateParsedTree();

// The identifier of a plain name; the empty text for null and for every
// qualified, operator or template name.
std::string nameText(const norba::PQName* name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H
