/*
 * Translates lines of a preprocessed file back to the original file and line by binary search over
 * directives sorted by preprocessed line. addHashLine appends to that array and stores one heap
 * copy of each distinct file name, so the name pointers that map hands out last as long as the map
 * itself. findDirective serves both the lookup and the replay test, and relies on the strictly
 * increasing order that addHashLine enforces.
 */
#include "frontend/base/line_directive_map.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "hashline";

void deleteName(void* name) { delete static_cast<FeString*>(name); }

}  // namespace

LineDirectiveMap::LineDirectiveMap(const char* name)
    : ppFname(name), directives(10), prev_ppLine(-1) {}

LineDirectiveMap::~LineDirectiveMap() { filenames.emptyAndDel(deleteName); }

const char* LineDirectiveMap::canonicalName(const char* name) {
  FeString* copy = static_cast<FeString*>(filenames.queryif(name));
  if (copy == nullptr) {
    copy = new FeString(name);
    filenames.add(name, copy);
  }
  return copy->c_str();
}

void LineDirectiveMap::addHashLine(int ppLine, int origLine, const char* origFname) {
  if (ppLine <= prev_ppLine) {
    const int at = findDirective(ppLine);
    const bool replay = at >= 0 && directives[at].ppLine == ppLine &&
                        directives[at].origLine == origLine &&
                        std::strcmp(directives[at].origFname, origFname) == 0;
    if (replay) return;
  }
  xassert(ppLine > prev_ppLine);
  directives.push(Directive{ppLine, origLine, canonicalName(origFname)});
  prev_ppLine = ppLine;
}

void LineDirectiveMap::doneAdding() { directives.consolidate(); }

int LineDirectiveMap::findDirective(int ppLine) const {
  const int count = directives.length();
  if (count == 0 || ppLine < directives[0].ppLine) return -1;
  int low = 0;
  int high = count - 1;
  while (low < high) {
    // Rounding up lets low = mid make progress: with low 3 and high 4, mid is 4, while rounding
    // down would give 3 and could loop forever.
    const int mid = (low + high + 1) / 2;
    if (directives[mid].ppLine > ppLine) {
      high = mid - 1;
    } else {
      low = mid;
    }
  }
  xassert(low == high);
  return low;
}

void LineDirectiveMap::map(int ppLine, int& origLine, const char*& origFname) const {
  const int at = findDirective(ppLine);
  if (at < 0) {
    origLine = ppLine;
    origFname = ppFname.c_str();
    return;
  }
  const Directive& d = directives[at];
  // A directive may name any line up to INT_MAX: lines past it stay at INT_MAX.
  const long long line = static_cast<long long>(ppLine) + d.origLine - d.ppLine - 1;
  origLine = static_cast<int>(std::min<long long>(line, INT_MAX));
  origFname = d.origFname;
}

int LineDirectiveMap::mapLine(int ppLine) const {
  int line = 0;
  const char* file = nullptr;
  map(ppLine, line, file);
  return line;
}

const char* LineDirectiveMap::mapFile(int ppLine) const {
  int line = 0;
  const char* file = nullptr;
  map(ppLine, line, file);
  return file;
}

}  // namespace norba
