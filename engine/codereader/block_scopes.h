// The C scopes around the point the translator has reached: file scope, the
// parameters of the function being translated, and one scope per block of
// its body. Each maps the ordinary names (objects, functions, typedef names)
// its declarations bind to the name the IR knows them by. The IR's variables
// of a function are names, so a local that hides a name already in sight, or
// takes the name of an earlier local of the function, gets an IR name of its
// own: "<name>@<line>" (the line of its declarator), made unique within the
// function. Names without linkage only: an extern object and a function stay
// themselves. A typedef of a block is no IR declaration: its scope keeps the
// type it names.
//
// The state belongs to the inspection (engine/ir/inspection_context.h), like
// the rest of the translation's state (translate_unit.h): two translations
// of one inspection must not overlap.
#ifndef DORVA_ENGINE_CODEREADER_BLOCK_SCOPES_H
#define DORVA_ENGINE_CODEREADER_BLOCK_SCOPES_H

#include <cstdint>
#include <string>

namespace DVIR {

class SymbolTable;
class TObject;

// A name a scope binds.
struct ScopedName {
  std::string irName;     // the name of its IR declaration and variables
  bool isType = false;    // a typedef name
  TObject* type = nullptr;  // what a typedef of a block names (factory-owned); null otherwise
  // An enumerator whose value the translation could compute: that int.
  bool hasValue = false;
  std::int64_t value = 0;
};

// Starts the scopes of a new unit: file scope only.
void resetBlockScopes();

// The scopes of one function while it lives: its parameters (each bound to
// itself) and, nested in them, the blocks its body opens. `body` is the
// table that receives the function's locals (not owned); it is asked which
// IR names the function uses already.
class FunctionNames {
 public:
  FunctionNames(SymbolTable& body, const SymbolTable* parameters);
  ~FunctionNames();
  FunctionNames(const FunctionNames&) = delete;
  FunctionNames& operator=(const FunctionNames&) = delete;
};

// The scope of one block (a compound statement, a for statement) while it
// lives.
class BlockNameScope {
 public:
  BlockNameScope();
  ~BlockNameScope();
  BlockNameScope(const BlockNameScope&) = delete;
  BlockNameScope& operator=(const BlockNameScope&) = delete;
};

// True inside a block of a function body.
bool inBlock();

// Binds the name in the innermost scope and answers its IR name: the name
// itself, or for a name without linkage declared in a block, a new one when
// the name is in sight or the function has a local of that name already.
std::string bindName(const std::string& name, bool isType, bool hasLinkage, int line);

// Binds an enumerator in the innermost scope, where it hides the names in
// sight of its spelling, with its value when known (`value` non-null). Its
// IR name "<name>@<line>" is that of no declaration: a use of an enumerator
// without a known value is a variable that nothing gives a value, never an
// object of the same spelling.
std::string bindEnumerator(const std::string& name, int line, const std::int64_t* value);

// Binds a typedef name of a block to the type it names (not owned).
void bindBlockTypedef(const std::string& name, TObject* type);

// What the innermost scope that binds the name binds it to; null when no
// scope in sight does (an undeclared name).
const ScopedName* findName(const std::string& name);

// The IR name of a name as written at this point: its binding's, else the
// name itself.
std::string irNameOf(const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_BLOCK_SCOPES_H
