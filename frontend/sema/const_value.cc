#include "frontend/sema/const_value.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "const_eval";
}  // namespace

ConstValue::Kind ConstValue::classifyType(SimpleTypeId type) {
  switch (type) {
    case ST_CHAR:
    case ST_SIGNED_CHAR:
    case ST_INT:
    case ST_LONG_INT:
    case ST_LONG_LONG_INT:
    case ST_SHORT_INT:
    case ST_WCHAR_T:
      return K_SIGNED;
    case ST_UNSIGNED_CHAR:
    case ST_BOOL:
    case ST_UNSIGNED_INT:
    case ST_UNSIGNED_LONG_INT:
    case ST_UNSIGNED_LONG_LONG_INT:
    case ST_UNSIGNED_SHORT_INT:
      return K_UNSIGNED;
    case ST_FLOAT:
    case ST_DOUBLE:
    case ST_LONG_DOUBLE:
      return K_FLOAT;
    case ST_DEPENDENT:
      return K_DEPENDENT;
    default:
      return K_ERROR;
  }
}

void ConstValue::setSigned(SimpleTypeId t, std::int32_t value) {
  type = t;
  xassert(isSigned());
  payload.si = value;
}

void ConstValue::setUnsigned(SimpleTypeId t, std::uint32_t value) {
  type = t;
  xassert(isUnsigned());
  payload.ui = value;
}

void ConstValue::setFloat(SimpleTypeId t, float value) {
  type = t;
  xassert(isFloat());
  payload.f = value;
}

void ConstValue::setBool(bool flag) {
  type = ST_BOOL;
  payload.ui = flag ? 1 : 0;
}

void ConstValue::setError(const FeString& message) {
  type = ST_ERROR;
  payload.message = new FeString(message);
}

void ConstValue::setDependent() {
  type = ST_DEPENDENT;
  payload.message = nullptr;
  payload.ui = 0;
}

std::int32_t ConstValue::getIntegralValue() const {
  xassert(isIntegral());
  return payload.si;
}

bool ConstValue::isZero() const {
  switch (kind()) {
    case K_FLOAT:
      return payload.f == 0.0f;
    case K_ERROR:
      return false;
    default:
      return payload.ui == 0;
  }
}

FeString ConstValue::asString() const {
  FeStringBuilder sb;
  switch (kind()) {
    case K_SIGNED:
      sb << simpleTypeName(type) << ": ";
      sb.appendInt(payload.si);
      break;
    case K_UNSIGNED:
      sb << simpleTypeName(type) << ": ";
      sb.appendUnsigned(payload.ui);
      break;
    case K_FLOAT:
      sb << simpleTypeName(type) << ": ";
      sb.appendDouble(payload.f);
      break;
    case K_ERROR:
      sb << "error: " << (payload.message ? payload.message->c_str() : "");
      break;
    case K_DEPENDENT:
      sb << "dependent";
      break;
  }
  return sb.str();
}

}  // namespace norba
