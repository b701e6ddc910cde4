/*
 * Files each heap-allocated enumerator in valueIndex under its name. The dictionary holds untyped
 * pointers, so insertion, lookup and the deleting callback must agree that they are Value objects.
 */
#include "frontend/types/enum_type.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

void deleteValue(void* value) { delete static_cast<EnumType::Value*>(value); }
}  // namespace

EnumType::EnumType(StringRef n) : NamedAtomicType(n), nextValue(0) {}

EnumType::~EnumType() { valueIndex.emptyAndDel(deleteValue); }

int EnumType::reprSize() const { return simpleTypeReprSize(ST_INT); }

void EnumType::traverse(TypeVisitor& vis) { vis.visitAtomicType(this); }

EnumType::Value* EnumType::addValue(StringRef name, int value, Variable* decl) {
  xassert(!valueIndex.isMapped(name));
  Value* made = new Value(name, this, value, decl);
  valueIndex.add(name, made);
  // nextValue is not advanced here; the caller that numbers the enumerators has to do it.
  return made;
}

const EnumType::Value* EnumType::getValue(StringRef name) const {
  return static_cast<const Value*>(valueIndex.queryif(name));
}

}  // namespace norba
