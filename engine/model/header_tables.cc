// The block signals and block states tables of the model root, read from the
// generated header's text without parsing C: each member line of the two
// structures ends with a comment that names the owning block.
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>

#include <boost/regex.hpp>

#include "engine/ir/speed_shortcuts.h"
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

// The rest of the stream's text, read in large pieces into room for the
// expected size; what cannot be read (a folder's "text") is left out.
std::string wholeText(std::istream& stream, std::size_t expected) {
  std::string text;
  text.reserve(expected);
  std::array<char, 1 << 16> piece;
  while (stream.read(piece.data(), piece.size()) || stream.gcount() > 0) {
    text.append(piece.data(), static_cast<std::size_t>(stream.gcount()));
  }
  return text;
}

// A text read as a stream in place: a large header is not copied a second
// time into a string stream of its own.
class TextInPlace : public std::streambuf {
 public:
  explicit TextInPlace(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

}  // namespace

bool BZModel::readBlockSignalsTable() {
  std::string text;
  if (!readHeaderText(text)) return false;
  parseHeaderTable(text, kSignalsStart, signalsTable_);
  return true;
}

bool BZModel::readBlockStatesTable() {
  std::string text;
  if (!readHeaderText(text)) return false;
  parseHeaderTable(text, kStatesStart, statesTable_);
  return true;
}

bool BZModel::readHeaderTables() {
  std::string text;
  if (!readHeaderText(text)) return false;
  parseHeaderTable(text, kSignalsStart, signalsTable_);
  parseHeaderTable(text, kStatesStart, statesTable_);
  return true;
}

bool BZModel::readHeaderText(std::string& text) const {
  const std::string path = codeFolder_ + name_ + ".h";
  std::ifstream header(path, std::ios::binary);
  if (!header) return false;
  std::error_code unknownSize;
  const std::uintmax_t size = std::filesystem::file_size(path, unknownSize);
  text = wholeText(header, unknownSize ? 0 : static_cast<std::size_t>(size));
  return true;
}

void BZModel::parseHeaderTable(std::string& text, const char* startExpression, HeaderTable& table) {
  TextInPlace inPlace(text);
  std::istream stream(&inPlace);
  if (skipToMatchingLine(startExpression, stream, speedShortcutsOn ? kStartText : nullptr)) {
    parseStructMembers(stream, table);
  }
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
