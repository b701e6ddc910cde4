// The map of one preprocessed file's line directives: from a line of the
// preprocessed file to the original file and line the preprocessor recorded.
// Used by the source-location manager (source_location.h) when it decodes.
#ifndef NORBA_FRONTEND_BASE_LINE_DIRECTIVE_MAP_H
#define NORBA_FRONTEND_BASE_LINE_DIRECTIVE_MAP_H

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"
#include "frontend/base/string_dict.h"

namespace norba {

class LineDirectiveMap {
 public:
  // One recorded directive: line ppLine of the preprocessed file said that
  // the next line is origLine of origFname.
  struct Directive {
    int ppLine;
    int origLine;
    const char* origFname;  // the map's own copy of the name
  };

  explicit LineDirectiveMap(const char* ppFname);
  LineDirectiveMap(const LineDirectiveMap&) = delete;
  LineDirectiveMap& operator=(const LineDirectiveMap&) = delete;
  ~LineDirectiveMap();

  // Directives come in strictly increasing ppLine order. Recording again a
  // directive identical to the one already held at that line (a file lexed
  // once more) changes nothing.
  void addHashLine(int ppLine, int origLine, const char* origFname);
  // Shrinks the directive array to its exact length.
  void doneAdding();

  // The original line and file of a preprocessed line; the file's own name
  // and the same line before the first directive.
  void map(int ppLine, int& origLine, const char*& origFname) const;
  int mapLine(int ppLine) const;
  const char* mapFile(int ppLine) const;

  // Whether some directive precedes the line, so that map changes it.
  bool mapsLine(int ppLine) const { return findDirective(ppLine) >= 0; }
  int numDirectives() const { return directives.length(); }

 private:
  FeString ppFname;
  StringDict filenames;  // name -> owned FeString copy
  GrowableStack<Directive> directives;
  int prev_ppLine;

  const char* canonicalName(const char* name);
  // Index of the last directive at or before ppLine, or -1.
  int findDirective(int ppLine) const;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_LINE_DIRECTIVE_MAP_H
