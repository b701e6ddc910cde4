/*
 * Turns a parameter text into numbers through the host and then into a constant expression. The
 * constructor does the whole evaluation, so the values and the element type are settled before
 * toConstantVector reads them. Whatever cannot be evaluated leaves the values empty, which later
 * becomes a nop rather than an error.
 */
#include "engine/model/run_time_param.h"

#include <iostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/model/bz_block.h"
#include "engine/model/host_values.h"
#include "host/include/kyt.h"

namespace DVIR {

RunTimeParam::RunTimeParam(const std::string& text, TObject* type, BZBlock* block) : type_(type), block_(block) {
  evaluate(text);
}

void RunTimeParam::evaluate(const std::string& text) {
  if (type_ != nullptr && type_->isBuildIn()) {
    const std::string typeName = builtInKindName(static_cast<BuildInType*>(type_)->getKind());
    // A kind whose name fails this test is skipped without a warning and leaves no values.
    if (isBuiltInTypeName(typeName)) askHost(text, typeName);
    return;
  }
  if (type_ != nullptr && type_->isAggregate()) {
    values_.push_back(0);
    // The type changes together with the value, so the constant built later is a boolean 0 and not
    // a scalar of structure type.
    type_ = builtInTypeFor(BuiltIn::Boolean);
    return;
  }
  std::cout << "warning: unknown unit delay init data type ";
  printObject(std::cout, type_);
  std::cout << "\n";
}

void RunTimeParam::askHost(const std::string& text, const std::string& typeName) {
  ArrayHolder parameter = holdArray(qzCreateString(text.c_str()));
  ArrayHolder type = holdArray(qzCreateString(typeName.c_str()));
  ArrayHolder bid = holdArray(qzCreateString(block_->getBid().c_str()));
  // The host function takes these by position: text, type name, BID.
  qzArray* inputs[] = {parameter.get(), type.get(), bid.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 3, inputs, "dorva.internal.getValue");
  ArrayHolder result = holdArray(outputs[0]);
  const std::size_t count = qzGetNumberOfElements(result.get());
  if (count == 0) {
    std::cout << "warning: unable to resolve the parameter string " << text << "\n";
  } else if (qzIsComplex(result.get())) {
    std::cout << "warning: unable to resolve complex data string " << text << "\n";
  } else {
    // Elements are taken in the host's linear, column-major order and the shape is dropped: a
    // 2-by-3 matrix gives six values in a row.
    for (std::size_t i = 0; i < count; ++i) values_.push_back(arrayNumber(result.get(), i));
  }
}

ExpressionImpl* RunTimeParam::toConstantVector() const {
  if (values_.empty()) return makeNop();
  // A single value stays a scalar of the element type, not an array of length 1.
  if (values_.size() == 1) return makeConst(values_.front(), type_);
  TObject* array = makeArrayType(type_, makeConst(static_cast<double>(values_.size()), builtInTypeFor(BuiltIn::UInt32)));
  return makeConstVector(values_, array);
}

void RunTimeParam::print(std::ostream& out) const { out << "(para " << id() << ")"; }

ExpressionImpl* evaluateParameter(const std::string& text, TObject* type, BZBlock* block) {
  return RunTimeParam(text, type, block).toConstantVector();
}

}  // namespace DVIR
