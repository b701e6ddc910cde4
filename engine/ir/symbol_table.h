// Scopes of named IR objects. A table records declarations (name and object,
// as a rule its type) in order, the value given with a declaration, and the
// one variable expression that stands for each name used through it.
// Declarations and values are looked up outward through the parent; the
// variables belong to this table alone. Tables are embedded in statements,
// functions, the code root and aggregate and function types, or made alone
// through the factory (`makeSymbolTable`).
#ifndef DORVA_ENGINE_IR_SYMBOL_TABLE_H
#define DORVA_ENGINE_IR_SYMBOL_TABLE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/hash_tagged_slot.h"
#include "engine/ir/interned_name.h"
#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;
class ExprVarImpl;

class SymbolTable : public Object {
 public:
  // The name (`first.text()`) and the object.
  using Declaration = std::pair<NameRef, Object*>;

  // An empty table without parent. The table owns its lists, never the
  // objects in them (the factory does).
  SymbolTable();
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;
  ~SymbolTable() override;

  // A number that changes whenever what any table's lookup could answer
  // may have changed (a table made, changed, reparented or destroyed), so
  // that a lookup's answer may be kept while it stays the same. Counted for
  // the whole process; when its 32 bits run out, every answer kept under a
  // name (InternedName::remember) is forgotten and the count starts again
  // from 1. Never 0 once a table has been made.
  static std::uint32_t declarationsGeneration();

  // -- Declarations (first declaration of a name wins; parents searched).
  // Appends; a name may be declared more than once.
  void declare(const std::string& name, Object* object);
  // The same for a name held already: its text is neither read nor looked
  // up again.
  void declare(const NameRef& name, Object* object);
  // Object of the first declaration here, else the parent's lookup; null
  // when no table of the chain declares the name.
  Object* lookup(const std::string& name) const;
  Object* lookup(const NameRef& name) const;
  bool contains(const std::string& name) const;
  // The declaration lookup and contains find: the first one here, else the
  // parent's; null when no table of the chain declares the name.
  const Declaration* findDeclaration(const std::string& name) const;
  const Declaration* findDeclaration(const NameRef& name) const;
  // Replaces the object of the first declaration here, else in the nearest
  // ancestor declaring the name; nothing when none does. Whether one was
  // replaced.
  bool redeclare(const std::string& name, Object* object);
  const std::vector<Declaration>& getDeclarations() const;
  // Replaces the object of the declaration at the index (below the count).
  void setDeclaredObject(std::size_t index, Object* object);

  // -- Values (this table only for setting; parents searched for reading).
  // A second value for a name is refused: the first stays and, verbose,
  // "warning : redeclaration define found <name>" is printed.
  void setValue(const std::string& name, ExpressionImpl* value);
  bool hasValue(const std::string& name) const;
  ExpressionImpl* getValue(const std::string& name) const;

  // -- Variables (this table only; the parent is never consulted).
  // The variable of the name, made on first request and the same afterwards
  // (a failed creation's null is not kept). The empty name's variable is a
  // temporary ("<identifier>_temp").
  ExprVarImpl* getVariable(const std::string& name);
  // Makes `variable` the name's variable; a null variable forgets the
  // name's. The variable must carry the name (else std::invalid_argument),
  // but for the empty name, which may take any variable.
  void setVariable(const std::string& name, ExprVarImpl* variable);
  // A fresh temporary named "<identifier>_temp", recorded as a variable of
  // this table; declaring it is the caller's business.
  ExprVarImpl* newTemporary();

  // -- Whole tables.
  SymbolTable* getParent() const { return parent_; }
  void setParent(SymbolTable* parent);
  // Copies the other's declarations, values and variables; the parent and
  // the identifier stay. Assigning a table to itself changes nothing.
  void assign(const SymbolTable& other);
  // Same number of declarations, and every name declared here is contained
  // in the other with an equal type (order does not matter).
  bool sameDeclarations(const SymbolTable& other) const;

  // "ENV(<id>)", then one "name : object" line per declaration and one
  // "name : value" line per value (by name); variables are not printed.
  void print(std::ostream& out) const override;

 private:
  // A name's first declaration: `declaration` is its index + 1, 0 in a free
  // slot; `hash` the lower half of the name's hash, all a slot's place needs.
  struct NameSlot {
    std::uint32_t hash;
    std::uint32_t declaration;
  };
  // `hash` is the name's nameHash (its lower half will do), made once for a
  // search through the parents.
  const Declaration* findOwnDeclaration(const std::string& name, std::size_t hash) const;
  const Declaration* findDeclaration(const std::string& name, std::size_t hash) const;
  // `named`, when given, is a handle on `name`'s entry, shared by the new
  // declaration instead of looking the text up again.
  void declare(const std::string& name, std::size_t hash, const NameRef* named, Object* object);
  // The slot of the name's first declaration, or the free slot where it goes.
  // A name given as the text of a declaration's own entry is known by its
  // address, without reading the text. Files the names not yet filed first.
  const NameSlot& slotFor(const std::string& name, std::size_t hash) const;
  // A variable's slot: its address tagged with its name's hash
  // (hash_tagged_slot.h), so that a probe passes other names' variables
  // without reading them.
  using VariableSlot = HashTaggedSlot;
  static constexpr VariableSlot kFreeSlot = kFreeHashTaggedSlot;
  // Throws std::runtime_error for an address wider than 48 bits.
  static VariableSlot variableSlot(ExprVarImpl* variable, std::uint32_t hash);
  static ExprVarImpl* variableIn(VariableSlot slot);
  // The slot of the name's variable, or the free slot where it goes.
  VariableSlot& variableSlotFor(const std::string& name, std::size_t hash);

  // What a table holds besides its parent, made on the first write: most
  // tables (one per statement) never hold anything.
  struct Contents {
    // Names these declarations among all tables' (see placedDeclaration);
    // a copy takes a serial of its own.
    std::uint32_t serial = nextSerial();
    // The declarations from this index on are first declarations of names
    // no table had declared (see fileLater), not yet in the slots: they are
    // filed together when a lookup or declaration needs the slots.
    std::uint32_t filedUpTo = 0;
    std::vector<Declaration> declarations;
    // The first declaration of each name by open addressing over the names'
    // hashes (a power-of-two count, at most three quarters used), so that a
    // lookup through the parents hashes its name once.
    std::vector<NameSlot> nameSlots;
    // Counts in 32 bits, as the slots do (a table refuses more declarations).
    std::uint32_t namedCount = 0;
    // Whether every first declaration here noted its place on the name's
    // entry, so that a name without a place is not declared here.
    bool everyPlaceNoted = true;
    std::map<std::string, ExpressionImpl*> values;
    // The variables by open addressing over their names' hashes (as the
    // declarations' slots), each found by the name it carries; a probe
    // reads a variable only where its slot's hash bits match.
    std::vector<VariableSlot> variableSlots;
    std::size_t variableCount = 0;
    // The empty name's variable, which carries another name.
    ExprVarImpl* unnamedVariable = nullptr;
  };
  Contents& contents();
  // A serial number no Contents was given before, or 0 once they have run
  // out: declarations of serial 0 note no places and are found by probing.
  static std::uint32_t nextSerial();
  // The name's first declaration here, if the name's entry noted its place
  // in these declarations (a speed shortcut: a name declared once is found
  // in the list, in the order declared, without the probe of the slots).
  const Declaration* placedDeclaration(const NameRef& name) const;
  // Whether a new declaration of the name may wait to be filed: no table
  // noted a place for it, so it is not declared here.
  bool fileLater(const NameRef& name) const;
  // Files the declarations from filedUpTo on, all in one pass over them.
  static void fileDeclarations(Contents& held);
  // Makes room for `names` names, placing those filed again.
  static void growNameSlots(Contents& held, std::size_t names);
  static void growVariableSlots(Contents& held);

  std::unique_ptr<Contents> contents_;
  SymbolTable* parent_ = nullptr;
};

// A new, factory-owned empty table.
SymbolTable* makeSymbolTable();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_SYMBOL_TABLE_H
