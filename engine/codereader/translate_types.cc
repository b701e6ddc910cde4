#include "engine/codereader/translate_types.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/codereader/block_scopes.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_declarations.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/errors.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

using SimpleTypeMap = std::unordered_map<int, BuildInKind>;

// Built once, on first use. "unsigned char" and "signed char" reach the
// generated code's uint8 and int8 through the rewritten types header.
const SimpleTypeMap& simpleTypeMap() {
  static const SimpleTypeMap map = {
      {norba::ST_CHAR, BuiltIn::Char},
      {norba::ST_UNSIGNED_CHAR, BuiltIn::UInt8},
      {norba::ST_SIGNED_CHAR, BuiltIn::Int8},
      {norba::ST_BOOL, BuiltIn::Boolean},
      {norba::ST_INT, BuiltIn::Int32},
      {norba::ST_UNSIGNED_INT, BuiltIn::UInt32},
      {norba::ST_LONG_INT, BuiltIn::LongInt},
      {norba::ST_UNSIGNED_LONG_INT, BuiltIn::ULongInt},
      {norba::ST_SHORT_INT, BuiltIn::Int16},
      {norba::ST_UNSIGNED_SHORT_INT, BuiltIn::UInt16},
      {norba::ST_FLOAT, BuiltIn::Single},
      {norba::ST_DOUBLE, BuiltIn::Double},
      {norba::ST_LONG_DOUBLE, BuiltIn::LongDouble},
      {norba::ST_VOID, BuiltIn::Void},
  };
  return map;
}

// The tags of the structs, unions and enums that the unit being translated
// has defined so far, wherever it defined them.
struct DefinedTags : InspectionContext::Part {
  std::unordered_set<std::string> names;
};

std::unordered_set<std::string>& definedTags() { return inspectionContext().part<DefinedTags>().names; }

// Whether the type a member's specifier names is complete where the member
// is declared: a struct or union tag must be defined by then, and so must
// the tag a typedef name stands for (followed through typedef names). The
// other specifiers are complete or were translated whole (a struct defined
// in place).
bool isCompleteMemberType(norba::TypeSpecifier* specifier) {
  if (specifier->isTS_elaborated()) {
    const norba::TS_elaborated* elaborated = specifier->asTS_elaborated();
    return elaborated->keyword == norba::TI_ENUM || definedTags().count(nameText(elaborated->name)) > 0;
  }
  if (!specifier->isTS_name()) return true;
  // A type name the unit does not declare is one the front end predeclares
  // (`_Bool`, `__builtin_va_list`): complete.
  const std::string written = nameText(specifier->asTS_name()->name);
  const ScopedName* bound = findName(written);
  SymbolTable* scope = currentDeclarationScope();
  const bool declared = (bound != nullptr && bound->type != nullptr) || (scope != nullptr && scope->lookup(written) != nullptr);
  if (!declared) return true;
  TObject* type = translateTypeSpecifier(specifier);
  // Each step follows one typedef name; a chain longer than the scopes can
  // hold would be a cycle.
  for (int step = 0; step < 64 && type->isNamed(); ++step) {
    const std::string name = static_cast<const NamedType*>(type)->getName();
    if (definedTags().count(name) > 0) return true;
    TObject* named = scope == nullptr ? nullptr : dynamic_cast<TObject*>(scope->lookup(name));
    if (named == nullptr || named == type) return false;
    type = named;
  }
  return !type->isNamed();
}

// Raises ERROR_UNSUPPORTED_MEMBER for a declarator of the member
// declaration that holds an object of an incomplete struct or union.
void requireCompleteMembers(norba::Declaration* declaration) {
  if (isCompleteMemberType(declaration->spec)) return;
  for (norba::Declarator* d = declaration->decllist; d != nullptr; d = d->next) {
    if (d->decl == nullptr || !declaresObjectItself(d->decl)) continue;
    throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_MEMBER(currentLocationText() + ": member `" +
                                                         nameText(d->decl->getDeclaredName()) +
                                                         "' of a struct or union not defined before it"));
  }
}

TObject* unknownCastType(const char* message) {
  if (verboseFlag) std::cout << message << std::endl;
  return builtInTypeFor(BuiltIn::Unknown);
}

// The value C gives an enumerator without a written value: one more than the
// previous enumerator's, 0 for the first.
ExpressionImpl* nextEnumeratorValue(ExpressionImpl* previous) {
  if (previous == nullptr) return makeConst(0, builtInTypeFor(BuiltIn::Int32));
  if (previous->getKind() == Kind::Const) {
    return makeConst(static_cast<ExprConstImpl*>(previous)->getValue() + 1, builtInTypeFor(BuiltIn::Int32));
  }
  return makeAdd(previous->clone(), makeConst(1, builtInTypeFor(BuiltIn::Int32)));
}

// The int an enumerator's value expression stands for: whole constants
// (earlier enumerators are constants by now) joined by unary minus, casts
// to integer types, +, -, *, << and the bitwise operators; false for anything
// else and for a value beyond int, which C does not allow.
bool enumeratorInt(const ExpressionImpl* value, std::int64_t& result) {
  if (value == nullptr) return false;
  std::int64_t left = 0;
  std::int64_t right = 0;
  constexpr std::int64_t kIntMax = 2147483647;
  const auto fits = [&result, kIntMax](std::int64_t computed) {
    result = computed;
    return computed >= -kIntMax - 1 && computed <= kIntMax;
  };
  switch (value->getKind()) {
    case Kind::Const: {
      const double number = static_cast<const ExprConstImpl*>(value)->getValue();
      if (!(number >= -kIntMax - 1.0 && number <= static_cast<double>(kIntMax)) || number != std::floor(number)) {
        return false;
      }
      return fits(static_cast<std::int64_t>(number));
    }
    case Kind::Negate:
      return enumeratorInt(value->getOperand(0), left) && fits(-left);
    case Kind::UnaryPlus:
      return enumeratorInt(value->getOperand(0), result);
    case Kind::Cast:
      return value->getType() != nullptr && (value->getType()->isInt32() || value->getType()->isUInt32()) &&
             enumeratorInt(value->getOperand(0), result) && (value->getType()->isInt32() || result >= 0);
    default:
      break;
  }
  if (!value->isBinary() || !enumeratorInt(value->getOperand(0), left) || !enumeratorInt(value->getOperand(1), right)) {
    return false;
  }
  switch (value->getKind()) {
    case Kind::Add: return fits(left + right);
    case Kind::Sub: return fits(left - right);
    case Kind::Mul: return fits(left * right);
    case Kind::ShiftLeft: return left >= 0 && right >= 0 && right < 31 && fits(left << right);
    case Kind::BitOr: return fits(left | right);
    case Kind::BitAnd: return fits(left & right);
    case Kind::BitXor: return fits(left ^ right);
    default: return false;
  }
}

// A typedef name of a built-in type is that type wherever it is written (a
// cast, a declaration); other names stay names until CFunction resolves
// them.
TObject* namedType(const std::string& name) {
  if (SymbolTable* scope = currentDeclarationScope()) {
    auto* declared = dynamic_cast<TObject*>(scope->lookup(name));
    if (declared != nullptr && declared->isBuildIn()) return declared;
  }
  return makeNamedType(name, nullptr);
}

}  // namespace

BuildInType* mapSimpleType(const norba::TS_simple* specifier) {
  const SimpleTypeMap& map = simpleTypeMap();
  const auto found = map.find(specifier->id);
  return builtInTypeFor(found == map.end() ? BuiltIn::Void : found->second);
}

TObject* translateTypeSpecifier(norba::TypeSpecifier* specifier) {
  if (specifier == nullptr) return builtInTypeFor(BuiltIn::Unknown);
  switch (specifier->kind()) {
    case norba::TypeSpecifier::TS_NAME: {
      const std::string name = nameText(specifier->asTS_name()->name);
      const ScopedName* bound = findName(name);
      if (bound != nullptr && bound->type != nullptr) return bound->type;
      return namedType(irNameOf(name));
    }
    case norba::TypeSpecifier::TS_SIMPLE:
      return mapSimpleType(specifier->asTS_simple());
    case norba::TypeSpecifier::TS_ELABORATED:
      return makeNamedType(nameText(specifier->asTS_elaborated()->name), nullptr);
    case norba::TypeSpecifier::TS_CLASSSPEC:
      return translateClassSpecifier(specifier->asTS_classSpec());
    case norba::TypeSpecifier::TS_ENUMSPEC:
      return translateEnumSpecifier(specifier->asTS_enumSpec());
    default:
      // Inside a function the type of a local or parameter matters to what
      // the body computes; at file scope an unused declaration does not.
      if (translatingFunction()) {
        ConstructLocation at(specifier->loc);
        recordUntranslated(std::string("type specifier ") + specifier->kindText(), "");
      }
      return builtInTypeFor(BuiltIn::Unknown);
  }
}

AggregateType* translateClassSpecifier(norba::TS_classSpec* specifier) {
  AggregateType* aggregate = makeAggregateType(nameText(specifier->name));
  aggregate->setUnion(specifier->keyword == norba::TI_UNION);
  if (specifier->members == nullptr) return aggregate;
  for (norba::OwnerTailListIter<norba::Member> it(specifier->members->list); !it.isDone(); it.adv()) {
    norba::Member* member = it.data();
    ConstructLocation at(member->loc);
    if (!member->isMR_decl()) throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_MEMBER(currentLocationText()));
    norba::Declaration* declaration = member->asMR_decl()->d;
    requireCompleteMembers(declaration);
    translateDeclaration(declaration, &aggregate->getMembers());
    for (norba::Declarator* d = declaration->decllist; d != nullptr; d = d->next) {
      if (d->decl != nullptr && d->decl->isD_bitfield()) aggregate->addBitField(nameText(d->decl->asD_bitfield()->name));
    }
  }
  if (!aggregate->getName().empty()) definedTags().insert(aggregate->getName());
  return aggregate;
}

void forgetDefinedTags() { definedTags().clear(); }

EnumType* translateEnumSpecifier(norba::TS_enumSpec* specifier) {
  EnumType* enumeration = makeEnumType(specifier->name == nullptr ? "" : specifier->name);
  ExpressionImpl* value = nullptr;
  for (norba::Enumerator* e = specifier->elts; e != nullptr; e = e->next) {
    ConstructLocation at(e->loc);
    value = e->expr != nullptr ? translateExpression(e->expr) : nextEnumeratorValue(value);
    std::int64_t number = 0;
    const bool known = enumeratorInt(value, number);
    if (known) value = makeConst(static_cast<double>(number), builtInTypeFor(BuiltIn::Int32));
    const std::string name = e->name == nullptr ? "" : e->name;
    enumeration->addEnumerator(name, value);
    bindEnumerator(name, makeSourceTag(e->loc)->getLine(), known ? &number : nullptr);
  }
  if (specifier->name != nullptr) definedTags().insert(specifier->name);
  return enumeration;
}

TObject* convertDeclaratorType(norba::IDeclarator* declarator, TObject* type) {
  if (declarator == nullptr || declarator->isD_name()) return type;
  if (declarator->isD_pointer()) {
    return convertDeclaratorType(declarator->asD_pointer()->base, makePointerType(type));
  }
  if (declarator->isD_array()) return unknownCastType("TODO: to support array cast");
  if (declarator->isD_func()) return unknownCastType("TODO: to support pointer to func cast");
  return unknownCastType("TODO: to support IDeclarator");
}

}  // namespace DVIR
