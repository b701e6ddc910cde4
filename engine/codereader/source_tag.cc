#include "engine/codereader/source_tag.h"

#include <cstdint>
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

BZCode* makeSourceTag(norba::SourceLocation location) {
  return sourceTagFromText(norba::locationText(location).c_str());
}

void tagExpressionsAt(LObject* root, norba::SourceLocation location) {
  codeTagHandler()->tagAllExpressions(root, makeSourceTag(location));
}

}  // namespace DVIR
