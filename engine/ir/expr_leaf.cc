/*
 * Implements the leaves of the expression tree: variables, nops, constants and constant vectors.
 * Variables get their type from the scope, through a memo kept with the interned name, while
 * constants keep the type given at creation. Comparison of numbers is tolerant and depends on the
 * types of both sides. The make functions go through the factory and are the usual way to get a
 * typed constant, since the constructors take no type.
 */
#include "engine/ir/expr_leaf.h"

#include <ostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/utilities.h"

namespace DVIR {

namespace {

TObject* unknownType() { return builtInTypeFor(BuiltIn::Unknown); }

// Fills a missing type and leaves a present one alone, so running inference again does not discard
// the type a constant was made with.
void keepSetType(ExpressionImpl& node) {
  if (node.getType() == nullptr) node.setType(unknownType());
}

}  // namespace

// -- ExprVarImpl

ExprVarImpl::ExprVarImpl(const std::string& name)
    : ExpressionImpl(Kind::Var), name_(name.empty() ? std::to_string(id()) + "_temp" : name) {}

// Takes the name as it is, without the self-naming for empty text that the string constructor
// does.
ExprVarImpl::ExprVarImpl(const NameRef& name) : ExpressionImpl(Kind::Var), name_(name) {}

void ExprVarImpl::print(std::ostream& out) const {
  out << name_.text();
  printIdentity(out);
}

void ExprVarImpl::inferType(SymbolTable* scope) {
  // Without a scope there is nothing to key the memo on, so this case leaves before touching it.
  if (scope == nullptr) {
    setType(unknownType());
    return;
  }
  // The generation goes into the memo together with the scope, so an answer kept for another scope
  // or from an older state of the declarations is not taken for a current one.
  const std::uint32_t generation = SymbolTable::declarationsGeneration();
  InternedName& entry = name_.entry();
  TObject* type = nullptr;
  // With the shortcuts off the memo is not read and the scope is searched each time, though the
  // result is still stored below. A failed search is stored too, as "unknown".
  if (!speedShortcutsOn || !entry.recall(InternedName::Lookup::Declared, scope, generation, type)) {
    const SymbolTable::Declaration* declared = scope->findDeclaration(name_);
    type = declared != nullptr ? static_cast<TObject*>(declared->second) : unknownType();
    entry.remember(InternedName::Lookup::Declared, scope, generation, type);
  }
  setType(type);
}

ExpressionImpl* ExprVarImpl::clone() const {
  // Cloning through the held name matters for temporaries: a copy of "7_temp" is still "7_temp",
  // although the new node has its own identifier. Naming it afresh would make it a different
  // variable.
  return withTypesCopied(Factory::instance()->create<ExprVarImpl>(name_));
}

bool ExprVarImpl::sameAttributes(const ExpressionImpl* other) const {
  return static_cast<const ExprVarImpl*>(other)->name_ == name_;
}

// -- ExprNopImpl

ExprNopImpl::ExprNopImpl() : ExpressionImpl(Kind::Nop) {}

void ExprNopImpl::print(std::ostream& out) const { out << "_nop_"; }

void ExprNopImpl::inferType(SymbolTable*) { setType(unknownType()); }

ExpressionImpl* ExprNopImpl::clone() const { return makeNop(); }

// -- ExprConstImpl

ExprConstImpl::ExprConstImpl(double value) : ExpressionImpl(Kind::Const), value_(value) {}

void ExprConstImpl::print(std::ostream& out) const {
  // std::fixed and std::showpoint stay on a stream until changed, so the flags are saved and put
  // back before anything else is printed. The precision is the stream's own.
  const std::ios_base::fmtflags flags = out.flags();
  out << std::showpoint << std::fixed << value_;
  out.flags(flags);
  printIdentity(out);
}

void ExprConstImpl::inferType(SymbolTable*) { keepSetType(*this); }

ExpressionImpl* ExprConstImpl::clone() const { return withTypesCopied(makeConst(value_, getType())); }

bool ExprConstImpl::sameAttributes(const ExpressionImpl* other) const {
  // The comparison type is derived from both constants, so neither side's type is used unseen.
  return nearlyEqualForType(value_, static_cast<const ExprConstImpl*>(other)->value_,
                            constantComparisonType(getType(), other->getType()));
}

// -- ExprConstVectorImpl

ExprConstVectorImpl::ExprConstVectorImpl(const std::vector<double>& values)
    : ExpressionImpl(Kind::ConstVector), values_(values) {}

// The index is not checked and must be below the number of values. If the vector's type is not an
// array, that type itself, null included, goes to the element.
ExprConstImpl* ExprConstVectorImpl::elementAt(std::size_t index) const {
  TObject* type = getType();
  TObject* element = type != nullptr && type->isArray()
                         ? static_cast<ArrayType*>(type)->getElementType()
                         : type;
  return makeConst(values_[index], element);
}

void ExprConstVectorImpl::print(std::ostream& out) const {
  out << "[";
  // Values use the stream's current format, unlike single constants: by default 1 and 2.5 print as
  // "[1 2.5 ]".
  for (double value : values_) out << value << " ";
  out << "]";
  printIdentity(out);
}

void ExprConstVectorImpl::inferType(SymbolTable*) { keepSetType(*this); }

ExpressionImpl* ExprConstVectorImpl::clone() const {
  return withTypesCopied(makeConstVector(values_, getType()));
}

bool ExprConstVectorImpl::sameAttributes(const ExpressionImpl* other) const {
  const auto& theirs = static_cast<const ExprConstVectorImpl*>(other)->values_;
  // Unequal lengths must be ruled out first, because the loop indexes both vectors with this one's
  // size.
  if (theirs.size() != values_.size()) return false;
  // Going down to the innermost element type lets nested arrays be compared by their scalar type;
  // it is the same for each pair, so it is found once.
  const TObject* element = constantComparisonType(innermostElementType(getType()),
                                                  innermostElementType(other->getType()));
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (!nearlyEqualForType(values_[i], theirs[i], element)) return false;
  }
  return true;
}

// -- Creation

ExprVarImpl* Factory::createExprVarImpl(const std::string& name) { return create<ExprVarImpl>(name); }
// The empty string is the signal that makes the constructor build a name from the node's
// identifier.
ExprVarImpl* Factory::createTemporaryVar() { return create<ExprVarImpl>(std::string()); }
ExprNopImpl* Factory::createExprNopImpl() { return create<ExprNopImpl>(); }
ExprConstImpl* Factory::createExprConstImpl(double value) { return create<ExprConstImpl>(value); }
ExprConstVectorImpl* Factory::createExprConstVectorImpl(const std::vector<double>& values) {
  return create<ExprConstVectorImpl>(values);
}

ExprVarImpl* makeVar(const std::string& name) { return Factory::instance()->createExprVarImpl(name); }

ExprVarImpl* makeVar(const NameRef& name) { return Factory::instance()->create<ExprVarImpl>(name); }

ExprNopImpl* makeNop() { return Factory::instance()->createExprNopImpl(); }

ExprConstImpl* makeConst(double value, TObject* type) {
  ExprConstImpl* made = Factory::instance()->createExprConstImpl(value);
  // A null type is accepted here and stays null until inferType turns it into "unknown".
  if (made != nullptr) made->setType(type);
  return made;
}

ExprConstImpl* makeIntConst(std::int32_t value, TObject* type) {
  // A double holds each 32-bit integer exactly, so nothing is lost in the conversion.
  return makeConst(static_cast<double>(value), type);
}

ExprConstVectorImpl* makeConstVector(const std::vector<double>& values, TObject* type) {
  ExprConstVectorImpl* made = Factory::instance()->createExprConstVectorImpl(values);
  if (made != nullptr) made->setType(type);
  return made;
}

}  // namespace DVIR
