#include "engine/ir/utilities.h"

#include <algorithm>
#include <cmath>

#include <boost/algorithm/string.hpp>
#include <boost/lexical_cast.hpp>

#include "engine/ir/type.h"

namespace DVIR {

void splitTokens(const std::string& text, const std::string& delimiters,
                 std::vector<std::string>& tokens) {
  tokens.clear();
  const std::string trimmed = boost::algorithm::trim_copy(text);
  std::vector<std::string> pieces;
  boost::algorithm::split(pieces, trimmed, boost::algorithm::is_any_of(delimiters),
                          boost::algorithm::token_compress_off);
  for (std::string& piece : pieces) {
    if (piece.empty()) continue;
    boost::algorithm::trim(piece);
    tokens.push_back(piece);
  }
}

bool nearlyEqualForType(double a, double b, const TObject* type) {
  double tolerance = 0;
  if (type != nullptr && type->isSingle()) {
    tolerance = 1.192092e-07;
  } else if (type != nullptr && type->isDouble()) {
    tolerance = 2.220440492503131e-16;
  }
  return std::fabs(a) * tolerance >= std::fabs(a - b);
}

bool isPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

std::string intToString(int value) { return boost::lexical_cast<std::string>(value); }

}  // namespace DVIR
