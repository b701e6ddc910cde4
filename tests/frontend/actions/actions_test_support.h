// A fixture for the grammar actions' tests: a CCParse over the process-wide
// string table, and helpers that run one reduction on hand-made values.
#ifndef NORBA_TESTS_FRONTEND_ACTIONS_ACTIONS_TEST_SUPPORT_H
#define NORBA_TESTS_FRONTEND_ACTIONS_ACTIONS_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/base/trace.h"

namespace norba {

// Turns a node pointer (or an interned string) into a semantic value.
template <class T>
SemanticValue valueOf(T* node) {
  return reinterpret_cast<SemanticValue>(node);
}

// The node a semantic value holds.
template <class T>
T* nodeOf(SemanticValue value) {
  return reinterpret_cast<T*>(value);
}

// Opens a trace channel for the lifetime of the object.
class TraceChannel {
 public:
  explicit TraceChannel(const char* name) : name_(name) { addTraceSystem(name); }
  TraceChannel(const TraceChannel&) = delete;
  TraceChannel& operator=(const TraceChannel&) = delete;
  ~TraceChannel() { traceRemoveSys(name_); }

 private:
  const char* name_;
};

// A location in the file "t.c" that prints as "t.c:<line>:<col>", made once
// in the process-wide location manager.
inline SourceLocation testLocation(int line, int col = 1) {
  static std::map<std::pair<int, int>, SourceLocation> made;
  auto found = made.find({line, col});
  if (found != made.end()) return found->second;
  SourceLocation loc = sourceLocManager->encodeStatic("t.c", 0, line, col);
  made.emplace(std::make_pair(line, col), loc);
  return loc;
}

class ActionsTest : public ::testing::Test {
 protected:
  // The options the parser starts with; tests may change them before a
  // reduction.
  LanguageOptions lang;
  CCParse parser{globalStringTable(), lang};

  StringRef intern(const char* text) { return globalStringTable().add(text); }
  SemanticValue name(const char* text) { return valueOf(intern(text)); }

  // The value of `production` over the right-hand side's values.
  SemanticValue reduce(int production, std::initializer_list<SemanticValue> values,
                       SourceLocation loc = LOC_UNKNOWN) {
    std::vector<SemanticValue> svals(values);
    svals.push_back(0);  // keeps data() valid for an empty right-hand side
    return reduceProduction(&parser, production, svals.data(), loc);
  }

  // The reduction's value, and what it wrote on standard output.
  SemanticValue reduceCapturing(int production, std::initializer_list<SemanticValue> values,
                                std::string& output, SourceLocation loc = LOC_UNKNOWN) {
    ::testing::internal::CaptureStdout();
    SemanticValue result = reduce(production, values, loc);
    output = ::testing::internal::GetCapturedStdout();
    return result;
  }
};

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_ACTIONS_ACTIONS_TEST_SUPPORT_H
