// The block signals and block states tables of the model root, read from the
// generated header's text without parsing C: each member line of the two
// structures ends with a comment that names the owning block.
#include <fstream>

#include <boost/regex.hpp>

#include "engine/model/bz_model.h"

namespace DVIR {

namespace {

const char* const kSignalsStart = R"(/\* Block .*signals \(auto storage\))";
const char* const kStatesStart = R"(/\* Block .*states \(auto storage\))";
// The text that every line matching either start expression holds.
const char* const kStartText = "/* Block ";
// Type word, member name with its leading stars, anything up to the ";",
// then a comment holding the quoted block path.
const char* const kMemberLine =
    R"([[:space:]]*(\w+)[[:space:]]+(\**\w+))"
    R"(.*;)"
    R"([[:space:]]*/\*[[:space:]]*')"
    R"((.*))"
    R"('[[:space:]]*\*/[[:space:]]*)";

}  // namespace

bool BZModel::readBlockSignalsTable() { return readHeaderTable(kSignalsStart, signalsTable_); }

bool BZModel::readBlockStatesTable() { return readHeaderTable(kStatesStart, statesTable_); }

bool BZModel::readHeaderTable(const char* startExpression, HeaderTable& table) const {
  std::ifstream header(codeFolder_ + name_ + ".h");
  if (!header) return false;
  if (skipToMatchingLine(startExpression, header, kStartText)) parseStructMembers(header, table);
  return true;
}

bool BZModel::skipToMatchingLine(const std::string& expression, std::istream& stream, const char* required) {
  const boost::regex pattern(expression);
  std::string line;
  while (std::getline(stream, line)) {
    if (required != nullptr && line.find(required) == std::string::npos) continue;
    if (boost::regex_search(line, pattern)) return true;
  }
  return false;
}

void BZModel::parseStructMembers(std::istream& stream, HeaderTable& table) {
  const boost::regex member(kMemberLine);
  int depth = 0;
  std::string line;
  while (std::getline(stream, line)) {
    const bool opens = line.find('{') != std::string::npos;
    if (depth == 0) {
      if (opens) depth = 1;
      continue;
    }
    boost::smatch match;
    if (boost::regex_match(line, match, member)) {
      table[match[3].str()].push_back(match[2].str());
      continue;
    }
    if (opens) {
      ++depth;
    } else if (line.find('}') != std::string::npos) {
      --depth;
    }
    if (depth == 0) return;
  }
}

}  // namespace DVIR
