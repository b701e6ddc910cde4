/*
 * Helpers that work on their arguments alone; the two text functions deliver through an output
 * argument, the others through their result. For constants, constantComparisonType picks a type
 * that nearlyEqualForType can turn into a tolerance.
 */
#include "engine/ir/utilities.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

#include <boost/algorithm/string.hpp>
#include <boost/lexical_cast.hpp>

#include "engine/ir/language_object.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

// The blanks of the classic locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// One pass over the text: every source location of the code is split here.
void splitTokens(const std::string& text, const std::string& delimiters,
                 std::vector<std::string>& tokens) {
  // The text must not be an element of this vector, since the clear comes before the text is read.
  tokens.clear();
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  std::size_t start = begin;
  // The loop runs one step past the last character, so that the end closes a token as a delimiter
  // does: split at a comma, "a, b" gives "a" at 1 and "b" at 4.
  for (std::size_t at = begin; at <= end; ++at) {
    if (at < end && delimiters.find(text[at]) == std::string::npos) continue;
    if (at > start) {
      std::size_t first = start;
      std::size_t last = at;
      while (first < last && isBlank(text[first])) ++first;
      while (last > first && isBlank(text[last - 1])) --last;
      tokens.emplace_back(text, first, last - first);
    }
    start = at + 1;
  }
}

void printColumns(const std::vector<std::string>& texts, std::ostream& out, int width) {
  std::vector<std::vector<std::string>> columns;
  std::size_t rows = 0;
  for (const std::string& text : texts) {
    std::vector<std::string> lines;
    // Without compression an empty line keeps its row, and an empty text still counts as one empty
    // line.
    boost::algorithm::split(lines, text, boost::algorithm::is_any_of("\n"),
                            boost::algorithm::token_compress_off);
    rows = std::max(rows, lines.size());
    columns.push_back(std::move(lines));
  }
  out << std::left;
  for (std::size_t row = 0; row < rows; ++row) {
    for (const auto& lines : columns) {
      out << std::setw(width) << (row < lines.size() ? lines[row] : std::string(" ")) << " | ";
    }
    out << "\n";
  }
}

bool nearlyEqualForType(double a, double b, const TObject* type) {
  double tolerance = 0;
  if (type != nullptr && type->isSingle()) {
    tolerance = 1.192092e-07;
  } else if (type != nullptr && type->isDouble()) {
    tolerance = 2.220440492503131e-16;
  }
  // An infinity's tolerance would be infinite too: it equals itself alone.
  if (std::isinf(a) || std::isinf(b)) return a == b;
  // With >= a zero tolerance still accepts equal values. For a single a of 1000 the allowed
  // difference is about 0.00012; for an a of 0 it is 0.
  return std::fabs(a) * tolerance >= std::fabs(a - b);
}

const TObject* constantComparisonType(const TObject* model, const TObject* code) {
  if (model != nullptr && model->isSingle() && code != nullptr && code->isDouble()) return code;
  return model;
}

// Subtracting 1 clears the lowest set bit and sets those below it: 8 & 7 is 0, but 6 & 5 is 4.
bool isPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

std::string intToString(int value) { return boost::lexical_cast<std::string>(value); }

bool isAssignmentNode(const LObject* object) {
  return object != nullptr && object->getKind() == Kind::Assign;
}

}  // namespace DVIR
