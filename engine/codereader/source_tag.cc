#include "engine/codereader/source_tag.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "engine/inspect/bz_code.h"
#include "engine/ir/factory.h"
#include "engine/ir/utilities.h"
#include "engine/tags/tag_handler.h"

namespace DVIR {

BZCode* sourceTagFromText(const std::string& text) {
  std::vector<std::string> pieces;
  splitTokens(text, ":", pieces);
  if (pieces.size() < 3) return Factory::instance()->createBZCode(-1, -1, "NOT FOUND");
  const std::size_t lineIndex = pieces.size() - 2;
  const auto line = boost::lexical_cast<std::int32_t>(pieces[lineIndex]);
  const auto column = boost::lexical_cast<std::int32_t>(pieces[lineIndex + 1]);
  std::string file = pieces[0];
  for (std::size_t i = 1; i < lineIndex; ++i) file += ":" + pieces[i];
  return Factory::instance()->createBZCode(line, column, file);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A file name that the "file:line:column" text would give back unchanged:
// not empty, no colon, no blank at either end.
bool readsBackWhole(const char* file) {
  if (file == nullptr || *file == '\0' || std::strchr(file, ':') != nullptr) return false;
  return !isBlank(file[0]) && !isBlank(file[std::strlen(file) - 1]);
}

}  // namespace

BZCode* makeSourceTag(norba::SourceLocation location) {
  // The decoded location is taken as it is when its text would read back to
  // the same three parts; other names go through the text.
  if (norba::sourceLocManager != nullptr) {
    const char* file = nullptr;
    int line = 0;
    int column = 0;
    norba::sourceLocManager->decodeLineCol(location, file, line, column);
    if (readsBackWhole(file)) return Factory::instance()->createBZCode(line, column, file);
  }
  return sourceTagFromText(norba::locationText(location).c_str());
}

void tagExpressionsAt(LObject* root, norba::SourceLocation location) {
  codeTagHandler()->tagAllExpressions(root, makeSourceTag(location));
}

void addLocationTo(LObject* object, norba::SourceLocation location) {
  codeTagHandler()->addLineTo(object, makeSourceTag(location));
}

}  // namespace DVIR
