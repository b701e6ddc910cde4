// Small string and number helpers shared by every subsystem: token
// splitting, texts side by side in columns, a type-dependent tolerant
// comparison of doubles, the power-of-two test, int-to-text and the
// assignment predicate. None keeps state and none reports a failure.
#ifndef DORVA_ENGINE_IR_UTILITIES_H
#define DORVA_ENGINE_IR_UTILITIES_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace DVIR {

class LObject;
class TObject;

// Splits the trimmed text at every character of `delimiters`, drops the
// empty tokens and trims each remaining one (so a token of blanks only stays
// as an empty text). The tokens replace the vector's contents.
void splitTokens(const std::string& text, const std::string& delimiters,
                 std::vector<std::string>& tokens);

// Writes the texts side by side, one column each, row by row: each text's
// line r left-adjusted in a field of `width` characters (a blank where a text
// has fewer lines), every cell followed by " | ". The stream stays
// left-adjusted.
void printColumns(const std::vector<std::string>& texts, std::ostream& out, int width);

// |a| * e >= |a - b|, with e the single or double tolerance for those types
// and 0 for every other type; relative to a only, and false with a NaN. An
// infinity equals only the same infinity.
bool nearlyEqualForType(double a, double b, const TObject* type);

// The type whose tolerance compares a model constant with a code constant:
// the model's, except that a double on the code side holds a double value
// and so compares with a single one as doubles do (4.294967E+9 is no
// single 4294967296).
const TObject* constantComparisonType(const TObject* model, const TObject* code);

// 1, 2, 4, ...; 0 is not a power of two.
bool isPowerOfTwo(std::uint32_t value);

// Decimal text, with a leading "-" for negative values.
std::string intToString(int value);

// Whether the language object is an assignment expression; usable as the
// predicate of a tree collection.
bool isAssignmentNode(const LObject* object);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_UTILITIES_H
