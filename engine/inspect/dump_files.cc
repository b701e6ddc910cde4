/*
 * Turns arbitrary text into dump file names and keeps the names already given in a set belonging
 * to the inspection context.
 */
#include "engine/inspect/dump_files.h"

#include <set>

#include "engine/ir/inspection_context.h"

namespace DVIR {

namespace {

constexpr std::size_t kMaxStemBytes = 200;

struct ReservedStems : InspectionContext::Part {
  std::set<std::string> stems;
};

std::set<std::string>& reservedStems() { return inspectionContext().part<ReservedStems>().stems; }

bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string safeFileStem(const std::string& text) {
  std::string stem;
  for (std::size_t i = 0; i < text.size() && stem.size() < kMaxStemBytes; ++i) {
    const char c = text[i];
    // A dot stays only between two plain characters: no "..", no hidden
    // file, no trailing dot.
    const bool innerDot = c == '.' && i > 0 && isPlain(text[i - 1]) && i + 1 < text.size() &&
                          isPlain(text[i + 1]);
    // One byte in gives one byte out, so "../a.b" becomes "___a.b": only the last dot has plain
    // characters on both sides.
    stem += (isPlain(c) || innerDot) ? c : '_';
  }
  return stem.empty() ? "_" : stem;
}

std::string reserveDumpStem(const std::string& text) {
  const std::string stem = safeFileStem(text);
  std::set<std::string>& stems = reservedStems();
  std::string candidate = stem;
  // The insertion both tests and reserves a name. A third request for "a" finds "a" and "a~2"
  // taken and gets "a~3". safeFileStem never yields '~', so a numbered name cannot equal the stem
  // of another text.
  for (unsigned repeat = 2; !stems.insert(candidate).second; ++repeat) {
    candidate = stem + "~" + std::to_string(repeat);
  }
  return candidate;
}

void resetDumpStems() { reservedStems().clear(); }

}  // namespace DVIR
