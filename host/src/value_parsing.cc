/*
 * Turns short texts into doubles, giving none instead of a guess when a text does not fit.
 * parseNumbers takes a single number or a bracketed list, while evaluateHelperCall splits a text
 * at its first parenthesis, looks the name up in a fixed table and applies the entry to the parsed
 * arguments. Both read their numbers through parseNumber, so the two accept the same number
 * syntax. The only state is the table, built on first use and constant afterwards.
 */
#include "host/src/value_parsing.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

namespace standin {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<double> parseNumber(const std::string& text) {
  const std::string number = trimmed(text);
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // strtod stops at the first character it cannot use, so "3x" would read as 3 without this test
  // that the whole text was consumed.
  if (end != number.c_str() + number.size()) return std::nullopt;
  return value;
}

// Numbers separated by blanks or commas.
std::optional<std::vector<double>> parseBracketList(std::string text) {
  for (char& c : text) {
    // Repeated commas merge like blanks, so "1,,2" gives 1 and 2, and empty brackets give an empty
    // list.
    if (c == ',') c = ' ';
  }
  std::vector<double> values;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const auto value = parseNumber(word);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

// Call arguments: numbers separated by commas; a blank text is no argument.
std::optional<std::vector<double>> parseArguments(const std::string& text) {
  std::vector<double> values;
  if (trimmed(text).empty()) return values;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // Unlike in a bracket list, an empty piece fails here: "3,,1" and "3," both give none.
    const auto value = parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string::npos) return values;
    start = comma + 1;
  }
}

double remainder(double a, double b) { return std::fmod(a, b); }

double modulo(double a, double b) {
  const double r = std::fmod(a, b);
  // A nonzero result takes the sign of b: for -1 and 3, fmod gives -1 and adding 3 gives 2, where
  // remainder keeps -1.
  return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

using Helper = std::function<double(const std::vector<double>&)>;

struct HelperEntry {
  std::size_t arity;
  Helper compute;
};

Helper unary(double (*f)(double)) {
  // Reads a[0] unchecked; evaluateHelperCall compares the argument count with the arity before
  // calling.
  return [f](const std::vector<double>& a) { return f(a[0]); };
}

Helper binary(double (*f)(double, double)) {
  return [f](const std::vector<double>& a) { return f(a[0], a[1]); };
}

const std::map<std::string, HelperEntry>& helpers() {
  static const std::map<std::string, HelperEntry> table = {
      {"fabs", {1, unary(std::fabs)}},     {"floor", {1, unary(std::floor)}},  {"ceiling", {1, unary(std::ceil)}},
      {"exp", {1, unary(std::exp)}},       {"log", {1, unary(std::log)}},      {"log10", {1, unary(std::log10)}},
      {"sin", {1, unary(std::sin)}},       {"cos", {1, unary(std::cos)}},      {"tan", {1, unary(std::tan)}},
      {"asin", {1, unary(std::asin)}},     {"acos", {1, unary(std::acos)}},    {"atan", {1, unary(std::atan)}},
      {"sinh", {1, unary(std::sinh)}},     {"cosh", {1, unary(std::cosh)}},    {"tanh", {1, unary(std::tanh)}},
      {"asinh", {1, unary(std::asinh)}},   {"acosh", {1, unary(std::acosh)}},  {"atanh", {1, unary(std::atanh)}},
      {"pow", {2, binary(std::pow)}},      {"atan2", {2, binary(std::atan2)}}, {"fmod", {2, binary(remainder)}},
      {"rt_hypotd", {2, binary(std::hypot)}}, {"rt_hypotf", {2, binary(std::hypot)}},
      {"rt_remd", {2, binary(remainder)}}, {"rt_remf", {2, binary(remainder)}},
      {"rt_modd", {2, binary(modulo)}},    {"rt_modf", {2, binary(modulo)}},
      {"bz_min", {2, binary(std::fmin)}},  {"bz_max", {2, binary(std::fmax)}},
  };
  return table;
}

}  // namespace

std::optional<std::vector<double>> parseNumbers(const std::string& text) {
  const std::string value = trimmed(text);
  // The size test also keeps front and back from being called on an empty text.
  if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
    return parseBracketList(value.substr(1, value.size() - 2));
  }
  const auto number = parseNumber(value);
  if (!number) return std::nullopt;
  return std::vector<double>{*number};
}

std::optional<double> evaluateHelperCall(const std::string& text) {
  const std::string call = trimmed(text);
  const auto open = call.find('(');
  // Finding a parenthesis proves the text is not empty, so back is valid; the closing one lies
  // behind it, so the length open + 2 subtracts below cannot wrap.
  if (open == std::string::npos || call.back() != ')') return std::nullopt;
  const auto found = helpers().find(trimmed(call.substr(0, open)));
  if (found == helpers().end()) return std::nullopt;
  const auto arguments = parseArguments(call.substr(open + 1, call.size() - open - 2));
  if (!arguments || arguments->size() != found->second.arity) return std::nullopt;
  const double result = found->second.compute(*arguments);
  // Infinite and NaN results count as no value, as for log(-1) or fmod(1, 0).
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace standin
