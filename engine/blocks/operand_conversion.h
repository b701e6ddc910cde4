// Blocks whose output type differs from the type of an operand they compute
// with (a Sum of an int8 and an int16 into an int16, a Gain of an int8 into
// an int16, a MinMax of two widths): the block computes in its output type,
// so the operand takes part converted to it. The model statements say so
// only where the block's value does not depend on whether the conversion
// stands before or after the operation; elsewhere the block's form is not
// supported (BZBlock::recordUnsupportedForm).
#ifndef DORVA_ENGINE_BLOCKS_OPERAND_CONVERSION_H
#define DORVA_ENGINE_BLOCKS_OPERAND_CONVERSION_H

#include <string>

namespace DVIR {

class TObject;

// What the block does with its operands.
enum class OperandUse {
  Arithmetic,  // +, - and *
  Division,    // a quotient
  Choice,      // a minimum, a maximum or a switch passes one operand on
};

enum class OperandConversion {
  None,         // the operand takes part as it is
  ToOutput,     // the operand is converted to the output type first
  Unsupported,  // the block's value depends on where the conversion stands
};

// The operand of type `operand` in a block whose output type is `output`:
// none for equal or unknown types, types that are not built-in arithmetic
// types (structures, boolean outputs keep their own forms), and a floating
// operand of a floating output (computed in its own type, then converted);
// an integer or boolean operand is converted to the output type where that
// keeps every value of it (a wider integer type, double), where a choice
// rounds it into a floating type (which keeps the order of values), or
// where the operation keeps only the output's low bits anyway (+, -, * into
// an integer type without saturation); unsupported otherwise (a floating
// operand computed into an integer output, a saturating or dividing
// narrowing, a choice among values the output does not hold, int32
// arithmetic rounded into single).
OperandConversion operandConversion(const TObject* operand, const TObject* output, OperandUse use, bool saturate);

// The reason of the unsupported form: "an input of type <operand> computed
// into an output of type <output> is not supported".
std::string unsupportedConversionReason(const TObject* operand, const TObject* output);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_OPERAND_CONVERSION_H
