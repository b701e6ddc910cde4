/*
 * Turns a call statement of memset with 0, or of memcpy, into plain assignments at the block-stack
 * top. translateMemoryCall recognises the call, and readCall works out the byte count, the place
 * each address names and the span of objects the bytes cover there, then collects assignments over
 * those spans. They are appended only when the whole call could be read; otherwise the call is
 * recorded as untranslated with a reason. noteDefinedFunctions has to run for a unit before its
 * calls are translated, since the set it fills decides whether the two names still mean the
 * library functions.
 */
#include "engine/codereader/memory_calls.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/codereader/access_types.h"
#include "engine/codereader/block_scopes.h"
#include "engine/codereader/c_literals.h"
#include "engine/codereader/object_layout.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/translate_types.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// The assignments one call may become, as for a local's initialiser.
constexpr std::size_t kMaxAssignments = 65536;

// Names of the functions the current unit defines itself. It lasts across calls until
// noteDefinedFunctions refills it, so names from one unit would affect the next if that step were
// left out.
std::set<std::string> definedFunctions;

// None leaves the call to the caller as an ordinary one.
enum class MemoryFunction { None, Set, Copy };

// -- What the call is

// The call, where the statement reads as one: a call beside constructor-style
// readings only is the call, as for a statement of two readings.
norba::Expression* callReading(norba::Expression* expression) {
  expression = expression == nullptr ? nullptr : expression->skipGroups();
  norba::Expression* call = nullptr;
  for (norba::Expression* reading = expression; reading != nullptr; reading = reading->ambiguity) {
    // The first call reading is taken. A second call reading, or one of any kind but a
    // constructor, falls to the branch below and makes the statement unreadable as a single call.
    if (reading->isE_funCall() && call == nullptr) {
      call = reading;
    } else if (!reading->isE_constructor()) {
      return nullptr;
    }
  }
  return call;
}

MemoryFunction memoryFunctionOf(norba::E_funCall& call) {
  norba::Expression* callee = call.func == nullptr ? nullptr : call.func->skipGroups();
  // A call through an expression, such as a function pointer in a member, has no plain name to
  // compare.
  if (callee == nullptr || callee->ambiguity != nullptr || !callee->isE_variable()) return MemoryFunction::None;
  const std::string name = nameText(callee->asE_variable()->name);
  if ((name != "memset" && name != "memcpy") || definedFunctions.count(name) != 0) return MemoryFunction::None;
  // A name in sight that is not a function (a local, an object) is called
  // as what it is.
  if (irNameOf(name) != name) return MemoryFunction::None;
  if (currentDeclarationScope != nullptr) {
    // An undeclared name gives null here and is still accepted, so a source that calls memset
    // without a declaration in scope is read too.
    auto* declared = dynamic_cast<TObject*>(currentDeclarationScope->lookup(name));
    if (declared != nullptr && !declared->isFunction()) return MemoryFunction::None;
  }
  return name == "memset" ? MemoryFunction::Set : MemoryFunction::Copy;
}

// An argument with several readings becomes a null entry. It keeps its position and the count of
// three, and the helpers that later receive the null each answer that they cannot read it.
std::vector<norba::Expression*> argumentsOf(norba::E_funCall& call) {
  std::vector<norba::Expression*> arguments;
  for (norba::ArgExpression* argument = call.args; argument != nullptr; argument = argument->next) {
    arguments.push_back(argument->ambiguity == nullptr ? argument->expr : nullptr);
  }
  return arguments;
}

// The expression out of its parentheses when it has a single reading, null otherwise. The checks
// below rest on it so that they do not judge one reading while another is possible.
norba::Expression* settled(norba::Expression* expression) {
  expression = expression == nullptr ? nullptr : expression->skipGroups();
  return expression == nullptr || expression->ambiguity != nullptr ? nullptr : expression;
}

// The value has a meaning only when the answer is true.
bool isIntegerLiteral(norba::Expression* expression, std::uint64_t& value) {
  expression = settled(expression);
  return expression != nullptr && expression->isE_intLit() && expression->asE_intLit()->text != nullptr &&
         readCIntegerLiteral(expression->asE_intLit()->text, value);
}

// A named location or its address, written without effects: variables,
// members, elements by a literal index, dereferences, addresses and casts.
bool isPlainDesignator(norba::Expression* expression) {
  // One argument may be copied into thousands of assignments, and its translation must leave
  // nothing behind if the call is refused later. So `&s.a[2]` and `(void *)p` pass, while `p++`,
  // `f()`, `p + 1` and `a[i]` do not.
  expression = settled(expression);
  if (expression == nullptr) return false;
  std::uint64_t index = 0;
  switch (expression->kind()) {
    case norba::Expression::E_VARIABLE: return true;
    case norba::Expression::E_FIELDACC: return isPlainDesignator(expression->asE_fieldAcc()->obj);
    case norba::Expression::E_ARROW: return isPlainDesignator(expression->asE_arrow()->obj);
    case norba::Expression::E_DEREF: return isPlainDesignator(expression->asE_deref()->ptr);
    case norba::Expression::E_ADDROF: return isPlainDesignator(expression->asE_addrOf()->expr);
    case norba::Expression::E_CAST: return isPlainDesignator(expression->asE_cast()->expr);
    case norba::Expression::E_BINARY:
      // The index is tested for being a literal and its value dropped; placeOf takes it from the
      // translated expression instead.
      return expression->asE_binary()->op == norba::BIN_BRACKETS && isPlainDesignator(expression->asE_binary()->e1) &&
             isIntegerLiteral(expression->asE_binary()->e2, index);
    default: return false;
  }
}

// The literal 0 as memset's value: an integer or character constant, cast
// or not.
bool isZeroValue(norba::Expression* expression) {
  expression = settled(expression);
  if (expression == nullptr) return false;
  if (expression->isE_cast()) return isZeroValue(expression->asE_cast()->expr);
  // Starts at 1 so that a literal which cannot be read is not taken for zero.
  std::uint64_t value = 1;
  if (isIntegerLiteral(expression, value)) return value == 0;
  std::int64_t character = 1;
  return expression->isE_charLit() && expression->asE_charLit()->text != nullptr &&
         readCCharacterLiteral(expression->asE_charLit()->text, character) && character == 0;
}

// -- The byte count

// A count in bytes; where it is written as sizeof of one type times a
// number, that type and number.
struct ByteCount {
  // For 4 * sizeof(S) with S of 12 bytes this holds bytes 48, unit S and units 4; for a bare 48 it
  // holds no unit. The difference decides in countsUnits whether the count may stand for objects
  // with padding.
  bool known = false;
  std::uint64_t bytes = 0;
  TObject* unit = nullptr;
  std::uint64_t units = 0;
};

// Upper bound of a known count. With both operands at or below it, a sum stays far inside 64 bits,
// and product() tests against it before multiplying.
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 40;

ByteCount countOf(std::uint64_t bytes) {
  ByteCount count;
  // A count above the bound is unknown, whatever bytes then holds.
  count.known = bytes <= kMaxCount;
  count.bytes = bytes;
  return count;
}

ByteCount sizeOfType(TObject* type) {
  const ObjectLayout layout = layoutOf(type);
  if (!layout.known) return ByteCount();
  // The unit is the resolved type, so that sizeof of a typedef name and of the type behind it
  // compare as equal.
  ByteCount count = countOf(layout.size);
  count.unit = resolvedType(type);
  count.units = 1;
  return count;
}

TObject* typeOfTypeId(norba::ASTTypeId* typeId) {
  if (typeId == nullptr || typeId->ambiguity != nullptr) return nullptr;
  // The specifier gives the base type and the declarator is then applied to it, so `int *` starts
  // from int and ends as a pointer.
  TObject* type = translateTypeSpecifier(typeId->spec);
  return convertDeclaratorType(typeId->decl == nullptr ? nullptr : typeId->decl->decl, type);
}

// Declared ahead because the two call each other: byteCount goes over the readings of an
// expression, countOfReading over the operands of one reading.
ByteCount countOfReading(norba::Expression* expression);

// Every reading of the count must give the same bytes: `sizeof(T)` reads as
// the size of a type and of an object named T alike.
ByteCount byteCount(norba::Expression* expression) {
  expression = expression == nullptr ? nullptr : expression->skipGroups();
  if (expression == nullptr) return ByteCount();
  ByteCount first = countOfReading(expression);
  // The unit is that of the first reading; the others have to agree in bytes alone. One reading
  // that cannot be counted makes the whole count unknown.
  for (norba::Expression* other = expression->ambiguity; first.known && other != nullptr; other = other->ambiguity) {
    const ByteCount next = countOfReading(other->skipGroups());
    if (!next.known || next.bytes != first.bytes) return ByteCount();
  }
  return first;
}

ByteCount product(const ByteCount& left, const ByteCount& right) {
  if (!left.known || !right.known) return ByteCount();
  // Dividing the bound avoids a multiplication that could overflow, and the test for 0 comes first
  // to avoid a division by zero.
  if (left.bytes != 0 && right.bytes > kMaxCount / left.bytes) return ByteCount();
  ByteCount count = countOf(left.bytes * right.bytes);
  // n * sizeof(T) keeps T; anything else has no one unit.
  const ByteCount* sized = left.unit != nullptr ? &left : &right;
  // Exactly one factor may carry a unit. In 10 * sizeof(T) with T of 4 bytes the right side is the
  // sized one, giving 40 bytes and 10 units; times 2 again gives 80 bytes and 20 units. Two sizes
  // multiplied, or two plain numbers, give a count without a unit.
  const ByteCount* number = sized == &left ? &right : &left;
  if (sized->unit != nullptr && number->unit == nullptr) {
    count.unit = sized->unit;
    count.units = sized->units * number->bytes;
  }
  return count;
}

ByteCount countOfReading(norba::Expression* expression) {
  if (expression == nullptr) return ByteCount();
  switch (expression->kind()) {
    case norba::Expression::E_INTLIT: {
      std::uint64_t value = 0;
      const char* text = expression->asE_intLit()->text;
      return text != nullptr && readCIntegerLiteral(text, value) ? countOf(value) : ByteCount();
    }
    case norba::Expression::E_SIZEOFTYPE:
      return sizeOfType(typeOfTypeId(expression->asE_sizeofType()->atype));
    case norba::Expression::E_SIZEOF: {
      norba::Expression* object = expression->asE_sizeof()->expr;
      // The operand is translated only to learn its type. The check comes first because sizeof
      // does not evaluate its operand, so no effect of it may reach the translated code.
      if (!isPlainDesignator(object)) return ByteCount();
      return sizeOfType(accessType(translateExpression(object)));
    }
    case norba::Expression::E_CAST: {
      TObject* type = resolvedType(typeOfTypeId(expression->asE_cast()->ctype));
      // A cast to a narrower type could change the count, as 300 cast to an unsigned 8-bit type
      // becomes 44, so only built-in types of at least 4 bytes are looked through.
      if (type == nullptr || !type->isBuildIn() || layoutOf(type).size < 4) return ByteCount();
      return byteCount(expression->asE_cast()->expr);
    }
    case norba::Expression::E_BINARY: {
      norba::E_binary* binary = expression->asE_binary();
      const ByteCount left = byteCount(binary->e1);
      const ByteCount right = byteCount(binary->e2);
      if (binary->op == norba::BIN_MULT) return product(left, right);
      // A left shift is read as a product with a power of two and so keeps the unit: sizeof(T) <<
      // 3 is 8 units of T. The limit of 32 also keeps the shift below defined.
      if (binary->op == norba::BIN_LSHIFT && right.known && right.unit == nullptr && right.bytes < 32) {
        return product(left, countOf(std::uint64_t{1} << right.bytes));
      }
      // A sum keeps no unit, even for sizeof(T) + sizeof(T), so it cannot stand for objects with
      // padding.
      if (binary->op == norba::BIN_PLUS && left.known && right.known) return countOf(left.bytes + right.bytes);
      return ByteCount();
    }
    default:
      return ByteCount();
  }
}

// -- What the arguments cover

// The object an address argument points to, and the array it lies in from
// the element it is (an array argument from its first element).
struct Place {
  // `&a[2]` gives object a[2], array a and first 2; `a` gives a as both object and array with
  // first 0; a pointer `p` gives object *p and no array. Without an array the byte count can cover
  // nothing but the object itself.
  ExpressionImpl* object = nullptr;
  TObject* type = nullptr;
  ExpressionImpl* array = nullptr;
  TObject* arrayType = nullptr;
  std::uint64_t first = 0;
};

ExpressionImpl* withoutPointerCasts(ExpressionImpl* address) {
  while (address != nullptr && address->getKind() == Kind::Cast) {
    TObject* type = resolvedType(address->getType());
    // A cast to anything but a pointer ends the search with null, since the result is then no
    // longer read as an address.
    if (type == nullptr || !type->isPointer()) return nullptr;
    address = address->getOperand(0);
  }
  return address;
}

bool placeOf(ExpressionImpl* address, Place& place) {
  address = withoutPointerCasts(address);
  if (address == nullptr) return false;
  if (address->getKind() == Kind::AddressOf) {
    place.object = address->getOperand(0);
    place.type = accessType(place.object);
    if (place.object != nullptr && place.object->getKind() == Kind::Subscript) {
      ExpressionImpl* array = place.object->getOperand(0);
      TObject* arrayType = accessType(array);
      // The array is filled in only for one constant index into a real array. For `&p[3]` with a
      // pointer p it stays null, so the call can cover p[3] but not the elements after it.
      const IndexRange index = constantIndexRange(place.object->getOperand(1));
      if (arrayType != nullptr && arrayType->isArray() && index.valid && index.count == 1) {
        place.array = array;
        place.arrayType = arrayType;
        place.first = index.start;
      }
    }
    return place.type != nullptr;
  }
  if (!isLValueKind(address)) return false;
  TObject* type = accessType(address);
  if (type == nullptr) return false;
  if (type->isArray()) {
    // An array argument stands for its first element in C, but the whole array is kept as the
    // object so that sizeof(a) matches it directly.
    place.object = place.array = address;
    place.type = place.arrayType = type;
    return true;
  }
  if (!type->isPointer()) return false;
  // The dereference is built here so that the assignments can name what the pointer points to.
  place.object = makeDeref(address);
  place.type = resolvedType(static_cast<PointerType*>(type)->getPointeeType());
  return place.type != nullptr;
}

// What a byte count covers from a place: one whole object, or a run of
// elements of an array.
struct Span {
  // With `int32 a[10]`, 12 bytes from `&a[2]` are a run: the object is a, the type int32, first 2
  // and count 3.
  bool known = false;
  ExpressionImpl* object = nullptr;  // the whole object, or the array of the run
  TObject* type = nullptr;           // its type, or the elements' type
  bool isRun = false;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};

// Whether the count may stand for `units` objects of the type: any count
// of their bytes when they hold no padding, else only their sizeof.
bool countsUnits(const ByteCount& count, TObject* type, std::uint64_t units) {
  // A struct whose layout is 8 bytes with padding is not matched by a written 8, but is by sizeof
  // of that struct, where unit and units agree.
  if (!layoutOf(type).padded) return true;
  return count.unit != nullptr && count.unit->equals(resolvedType(type)) && count.units == units;
}

Span spanOf(const Place& place, const ByteCount& count) {
  Span span;
  const ObjectLayout object = layoutOf(place.type);
  // The object itself is tried before the array around it, so one element of exactly the right
  // size is taken as a whole object and not as a run of one.
  if (object.known && object.size == count.bytes && countsUnits(count, place.type, 1)) {
    span = Span{true, place.object, resolvedType(place.type), false, 0, 1};
    return span;
  }
  if (place.array == nullptr) return span;
  TObject* element = resolvedType(static_cast<ArrayType*>(place.arrayType)->getElementType());
  const ObjectLayout layout = layoutOf(element);
  const std::uint64_t length = arrayLength(place.arrayType);
  // The size is tested for 0 before the remainder is taken; a count that ends inside an element
  // covers no whole number of them.
  if (!layout.known || layout.size == 0 || count.bytes % layout.size != 0) return span;
  const std::uint64_t elements = count.bytes / layout.size;
  // The start is compared first because the subtraction is unsigned and would wrap. With length 10
  // and first 8, a count of 3 elements exceeds the 2 that are left and is refused.
  if (elements == 0 || place.first > length || elements > length - place.first) return span;
  // Padded elements may also be counted by sizeof of the full array, whose unit is the array type,
  // but only when the elements are all of it.
  if (!countsUnits(count, element, elements) &&
      !(elements == length && countsUnits(count, place.arrayType, 1))) {
    return span;
  }
  // A run that turns out to be the full array, as sizeof(a) bytes from `&a[0]`, becomes a whole
  // object, which lets copySpan use a single assignment.
  if (place.first == 0 && elements == length) return Span{true, place.array, resolvedType(place.arrayType), false, 0, 1};
  return Span{true, place.array, element, true, place.first, elements};
}

// -- The assignments

ExpressionImpl* copyOf(ExpressionImpl* node) {
  if (node == nullptr) return nullptr;
  ExpressionImpl* copy = node->clone();
  // The operands are copied as well, so that assignments built from one argument do not share
  // nodes and each can be tagged by itself.
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) copy->setOperand(i, copyOf(node->getOperand(i)));
  return copy;
}

ExpressionImpl* elementOf(ExpressionImpl* array, std::uint64_t index) {
  return makeSubscript(copyOf(array), makeConst(static_cast<double>(index), builtInTypeFor(BuiltIn::Int32)));
}

// The member of the object as the code names it: `p->m` for `*p`.
ExpressionImpl* memberOf(ExpressionImpl* object, const std::string& name) {
  if (object->getKind() == Kind::Deref) return makeArrow(copyOf(object->getOperand(0)), name);
  return makeDot(copyOf(object), name);
}

bool isScalar(const TObject* type) { return type != nullptr && (type->isBuildIn() || type->isEnum()); }

ExpressionImpl* zeroOf(TObject* type) {
  // An enumeration gets an int32 zero.
  return makeConst(0, type->isBuildIn() ? type : builtInTypeFor(BuiltIn::Int32));
}

// Collects the assignments of one call before anything reaches the block stack. Once fits() is
// false it stays so, and the list is then incomplete and must not be used.
class Assignments {
 public:
  // False once more assignments were asked for than one call may become.
  bool fits() const { return fits_; }
  const std::vector<ExpressionImpl*>& list() const { return list_; }

  void add(ExpressionImpl* target, ExpressionImpl* value) {
    // The list may fill up to 65536 entries; a request beyond that is dropped and noted in the
    // flag.
    if (list_.size() == kMaxAssignments) {
      fits_ = false;
      return;
    }
    // The target is copied here but the value is not, so callers pass a value node that nothing
    // else uses.
    list_.push_back(makeAssign(copyOf(target), value));
  }

  // Every scalar of the object set to 0; an array of scalars at once.
  void zero(ExpressionImpl* object, TObject* type) {
    type = resolvedType(type);
    if (!fits_ || type == nullptr) return;
    if (isScalar(type)) {
      add(object, zeroOf(type));
    } else if (type->isArray()) {
      TObject* element = resolvedType(static_cast<ArrayType*>(type)->getElementType());
      // For `int32 a[3][4]` the outer array is split and each row is set at once, giving three
      // assignments and not twelve.
      if (isScalar(element)) {
        add(object, zeroOf(element));
        return;
      }
      for (std::uint64_t i = 0; i < arrayLength(type) && fits_; ++i) zero(elementOf(object, i), element);
    } else if (type->isAggregate()) {
      const auto& aggregate = *static_cast<AggregateType*>(type);
      for (std::size_t i = 0; i < aggregate.getMembers().getDeclarations().size(); ++i) {
        zero(memberOf(object, aggregate.getMemberName(i)), aggregate.getMemberType(i));
      }
    }
  }

 private:
  std::vector<ExpressionImpl*> list_;
  bool fits_ = true;
};

// The objects of a span one by one: the whole object, or the run's
// elements (a whole array counts as the run of all its elements).
std::vector<ExpressionImpl*> objectsOf(const Span& span, TObject*& type) {
  // The type comes back through the reference: the object's own for a single object, the element
  // type otherwise.
  std::vector<ExpressionImpl*> objects;
  if (!span.isRun && !span.type->isArray()) {
    type = span.type;
    objects.push_back(span.object);
    return objects;
  }
  const std::uint64_t first = span.isRun ? span.first : 0;
  const std::uint64_t count = span.isRun ? span.count : arrayLength(span.type);
  type = span.isRun ? span.type : resolvedType(static_cast<ArrayType*>(span.type)->getElementType());
  // Stops one past the limit: a longer run is cut short to save memory, yet still holds enough
  // objects for Assignments to notice that they do not fit.
  for (std::uint64_t i = 0; i < count && i < kMaxAssignments + 1; ++i) objects.push_back(elementOf(span.object, first + i));
  return objects;
}

// Whether one path lies within the other: the same object, or a member or
// element of it.
std::string pathWithoutDerefs(const ExpressionImpl* object) {
  const std::string path = identifierPathOf(object);
  // A path of nothing but stars, or an empty one, gives an empty string, which mayOverlap takes as
  // a possible overlap.
  return path.substr(std::min(path.find_first_not_of('*'), path.size()));
}

bool mayOverlap(const ExpressionImpl* one, const ExpressionImpl* other) {
  const std::string a = pathWithoutDerefs(one);
  const std::string b = pathWithoutDerefs(other);
  const auto within = [](const std::string& path, const std::string& whole) {
    // A shared beginning counts only when it ends at a member or element boundary, so `s` contains
    // `s.m` and `s->m` but not `s2`.
    return path.compare(0, whole.size(), whole) == 0 &&
           (path.size() == whole.size() || path[whole.size()] == '.' || path[whole.size()] == '-' ||
            path[whole.size()] == '[');
  };
  return a.empty() || b.empty() || within(a, b) || within(b, a);
}

bool copySpan(const Span& target, const Span& source, Assignments& out) {
  // Runs are compared by their arrays and not by their indices, so a copy from one part of an
  // array to another part of it is refused even where the elements are distinct.
  if (mayOverlap(target.object, source.object)) return false;
  // Two whole objects of one type need a single assignment, also for structs and arrays.
  if (!target.isRun && !source.isRun && target.type->equals(source.type)) {
    out.add(target.object, copyOf(source.object));
    return true;
  }
  TObject* targetType = nullptr;
  TObject* sourceType = nullptr;
  const std::vector<ExpressionImpl*> targets = objectsOf(target, targetType);
  const std::vector<ExpressionImpl*> sources = objectsOf(source, sourceType);
  // Otherwise the objects are paired one by one. A whole `int32 a[3]` and a run of three elements
  // of `int32 b[10]` match and give three assignments; a differing number or element type is
  // refused.
  if (targets.size() != sources.size() || !targetType->equals(sourceType)) return false;
  for (std::size_t i = 0; i < targets.size(); ++i) out.add(targets[i], sources[i]);
  return true;
}

// The assignments of the call; null, or why it cannot be read.
const char* readCall(MemoryFunction function, const std::vector<norba::Expression*>& arguments, Assignments& out) {
  if (arguments.size() != 3) return "a call of other than three arguments";
  const ByteCount count = byteCount(arguments[2]);
  if (!count.known) return "a byte count the reader cannot compute";
  Place target;
  // The form is checked before the translation, so an argument with effects is refused without
  // having been translated.
  if (!isPlainDesignator(arguments[0]) || !placeOf(translateExpression(arguments[0]), target)) {
    return "a destination that names no object of known type";
  }
  const Span targetSpan = spanOf(target, count);
  if (!targetSpan.known) return "a byte count that does not cover whole objects of the destination";
  if (function == MemoryFunction::Set) {
    // memset fills bytes, not values: 1 in every byte of an int32 reads as 16843009. Zero is the
    // one fill accepted here.
    if (!isZeroValue(arguments[1])) return "a value other than 0";
    if (targetSpan.isRun) {
      for (std::uint64_t i = 0; i < targetSpan.count && out.fits(); ++i) {
        // Each element goes through zero(), so a run of structs is split into members while a run
        // of scalars gives one assignment per element.
        out.zero(elementOf(targetSpan.object, targetSpan.first + i), targetSpan.type);
      }
    } else {
      out.zero(targetSpan.object, targetSpan.type);
    }
    return out.fits() ? nullptr : "more than 65536 assignments";
  }
  Place source;
  if (!isPlainDesignator(arguments[1]) || !placeOf(translateExpression(arguments[1]), source)) {
    return "a source that names no object of known type";
  }
  // The same count is laid over the source separately, as source and destination may be declared
  // in different ways and one may be a run while the other is whole.
  const Span sourceSpan = spanOf(source, count);
  if (!sourceSpan.known) return "a byte count that does not cover whole objects of the source";
  if (!copySpan(targetSpan, sourceSpan, out)) return "objects that may overlap or differ in type";
  return out.fits() ? nullptr : "more than 65536 assignments";
}

}  // namespace

void noteDefinedFunctions(norba::TranslationUnit* root) {
  // Cleared before the test for null, so that no names of an earlier unit remain in either case.
  definedFunctions.clear();
  if (root == nullptr) return;
  for (norba::OwnerTailListIter<norba::TopForm> it(root->topForms); !it.isDone(); it.adv()) {
    norba::TopForm* form = it.data();
    // Only definitions count: a mere declaration of memset, as a header gives it, leaves the name
    // meaning the library function.
    if (!form->isTF_func()) continue;
    norba::Declarator* declarator = form->asTF_func()->f->nameAndParams;
    if (declarator != nullptr && declarator->decl != nullptr) {
      definedFunctions.insert(nameText(declarator->decl->getDeclaredName()));
    }
  }
}

bool translateMemoryCall(norba::Expression* expression, norba::SourceLocation location) {
  expression = callReading(expression);
  // False tells the caller that the statement is still to be translated. True means it has been
  // dealt with, by assignments or by a record.
  if (expression == nullptr) return false;
  norba::E_funCall& call = *expression->asE_funCall();
  const MemoryFunction function = memoryFunctionOf(call);
  if (function == MemoryFunction::None) return false;
  Assignments assignments;
  // When a reason comes back, the assignments gathered so far are dropped with the local list, so
  // a refused call leaves no partial effect in the block.
  if (const char* reason = readCall(function, argumentsOf(call), assignments)) {
    const char* name = function == MemoryFunction::Set ? "memset" : "memcpy";
    recordUntranslated(std::string(name) + " with " + reason, sourceText(expression));
    return true;
  }
  // Appended in the order collected, which follows elements and members from first to last, and
  // tagged with the place of the call.
  for (ExpressionImpl* assignment : assignments.list()) {
    blockStackTop()->append(makeStatExpr(assignment));
    tagExpressionsAt(assignment, location);
  }
  return true;
}

}  // namespace DVIR
