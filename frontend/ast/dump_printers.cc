/*
 * Prints single texts and lists of texts in two forms, an indented debug form and an XML-like one.
 * The public list functions first copy either kind of list into a vector of strings with texts, so
 * one printer per form serves both element types. Output goes straight to the caller's stream;
 * writeIndent starts each line and quoteAndEscape treats each text, but names are written as they
 * are.
 */
#include "frontend/ast/dump_printers.h"

#include <vector>

#include "frontend/ast/node_lists.h"
#include "frontend/base/text_utils.h"

namespace norba {

namespace {

std::vector<FeString> texts(const OwnerTailList<FeString>& list) {
  std::vector<FeString> result;
  for (OwnerTailListIter<FeString> it(list); !it.isDone(); it.adv()) result.push_back(*it.data());
  return result;
}

// Converts each element with toFeString, so that the printers need not know about LocString.
std::vector<FeString> texts(const OwnerTailList<LocString>& list) {
  std::vector<FeString> result;
  for (OwnerTailListIter<LocString> it(list); !it.isDone(); it.adv()) {
    result.push_back(it.data()->toFeString());
  }
  return result;
}

// An empty list still prints its name, the colon and the line end.
void debugPrintTexts(const std::vector<FeString>& elements, const char* name, std::ostream& out,
                     int indentation) {
  writeIndent(out, indentation) << name << ": ";
  for (size_t i = 0; i < elements.size(); i++) {
    if (i > 0) out << ", ";
    out << quoteAndEscape(elements[i]);
  }
  out << "\n";
}

// The opening and closing member lines appear even for an empty list; elements are indented two
// columns deeper.
void xmlPrintTexts(const std::vector<FeString>& elements, const char* name, std::ostream& out,
                   int indentation) {
  writeIndent(out, indentation) << "<member type=stringList name = \"" << name << "\">\n";
  for (const FeString& element : elements) {
    writeIndent(out, indentation + 2)
        << "<object type=string val=\"" << quoteAndEscape(element) << "\" />\n";
  }
  writeIndent(out, indentation) << "</member>\n";
}

}  // namespace

std::ostream& writeIndent(std::ostream& out, int n) {
  for (int i = 0; i < n; i++) out << ' ';
  return out;
}

void debugPrintStr(const FeString& text, const char* name, std::ostream& out, int indentation) {
  writeIndent(out, indentation) << name << " = " << quoteAndEscape(text) << "\n";
}

// Nests like xmlPrintTexts, but with exactly one value line, which is there for an empty text too.
void xmlPrintStr(const FeString& text, const char* name, std::ostream& out, int indentation) {
  writeIndent(out, indentation) << "<member type=string name = \"" << name << "\">\n";
  writeIndent(out, indentation + 2)
      << "<value type=string val=\"" << quoteAndEscape(text) << "\" />\n";
  writeIndent(out, indentation) << "</member>\n";
}

void debugPrintStringList(const OwnerTailList<FeString>& list, const char* name, std::ostream& out,
                          int indentation) {
  debugPrintTexts(texts(list), name, out, indentation);
}

void debugPrintStringList(const OwnerTailList<LocString>& list, const char* name,
                          std::ostream& out, int indentation) {
  debugPrintTexts(texts(list), name, out, indentation);
}

void xmlPrintStringList(const OwnerTailList<FeString>& list, const char* name, std::ostream& out,
                        int indentation) {
  xmlPrintTexts(texts(list), name, out, indentation);
}

void xmlPrintStringList(const OwnerTailList<LocString>& list, const char* name, std::ostream& out,
                        int indentation) {
  xmlPrintTexts(texts(list), name, out, indentation);
}

}  // namespace norba
