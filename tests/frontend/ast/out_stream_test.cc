/*
 * Checks the streams that printing writes to. A code stream passes its text on to a string builder
 * but holds back one final newline, so that the indentation after it follows the depth in force
 * when the next text arrives. The tests compare the builder's text and the count of held newlines,
 * and call finish() where one is still held. Others cover value formatting and the trace stream's
 * depth and labels.
 */
#include "frontend/ast/out_stream.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "frontend/ast/tree_walk.h"

namespace norba {
namespace {

const OutStream::Manipulator kEndl = std::endl;

// A CodeOutStream over a string builder, for checking what reaches the
// builder.
struct CodeStreamFixture {
  // Each later member refers to the one above it, so the order must stay: text is constructed
  // first and destroyed last.
  FeStringBuilder text;
  StringBuilderOutStream builder{text};
  CodeOutStream code{builder};

  std::string written() const { return text.c_str(); }
};

TEST(CodeOutStream, HoldsTheFinalNewlineUntilTheNextText) {
  CodeStreamFixture f;
  f.code.indent();
  f.code << "a\n"
         << "b";
  EXPECT_EQ(f.written(), "a\n  b");
  EXPECT_EQ(f.code.getBufferedNewlines(), 0);
}

TEST(CodeOutStream, FinishWritesTheHeldNewline) {
  CodeStreamFixture f;
  f.code << "x\n";
  EXPECT_EQ(f.written(), "x");
  f.code.finish();
  EXPECT_EQ(f.written(), "x\n");
  EXPECT_EQ(f.code.getBufferedNewlines(), 0);
}

// The newline after "s;" is still held when outdent() runs, so it is written at depth 0 and no
// blanks precede the brace.
TEST(CodeOutStream, ClosingBraceLandsAtTheOuterLevel) {
  CodeStreamFixture f;
  f.code << "{\n";
  f.code.indent();
  f.code << "s;\n";
  f.code.outdent();
  f.code << "}\n";
  EXPECT_EQ(f.written(), "{\n  s;\n}");
  EXPECT_EQ(f.code.getBufferedNewlines(), 1);
  f.code.finish();
  EXPECT_EQ(f.written(), "{\n  s;\n}\n");
}

TEST(CodeOutStream, OnlyOneFinalNewlineIsHeldAndEmptyTextsChangeNothing) {
  CodeStreamFixture f;
  f.code << "a\n\n";
  f.code << "";
  EXPECT_EQ(f.written(), "a\n");
  EXPECT_EQ(f.code.getBufferedNewlines(), 1);
  f.code.finish();
}

TEST(CodeOutStream, ManipulatorHoldsAndThenReleasesOneNewline) {
  CodeStreamFixture f;
  f.code.indent();
  f.code.indent();
  f.code << kEndl;
  EXPECT_EQ(f.written(), "");
  EXPECT_EQ(f.code.getBufferedNewlines(), 1);
  f.code << kEndl;
  EXPECT_EQ(f.written(), "\n    ");
  EXPECT_EQ(f.code.getBufferedNewlines(), 1);
  f.code.finish();
}

// Numbers, booleans and characters do not release the newline held after "a", which therefore ends
// up behind them.
TEST(CodeOutStream, ValuesPassBeforeAHeldNewline) {
  CodeStreamFixture f;
  f.code << "a\n" << 5 << true << 'c' << 2.5;
  EXPECT_EQ(f.written(), "a51c2.5");
  f.code.finish();
  EXPECT_EQ(f.written(), "a51c2.5\n");
}

TEST(CodeOutStream, DestructorReportsHeldNewlines) {
  std::ostringstream captured;
  std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
  {
    // The fixture dies at the end of this block, while std::cout still writes to captured, so the
    // destructor's message can be compared.
    CodeStreamFixture f;
    f.code << "x\n";
  }
  std::cout.rdbuf(saved);
  EXPECT_EQ(captured.str(),
            "**************** ERROR.  You called my destructor before making sure all the "
            "buffered newlines\nwere flushed (by, say, calling finish())\n");
}

TEST(StringBuilderOutStream, WritesValuesAsTheBuilderFormatsThem) {
  FeStringBuilder text;
  StringBuilderOutStream out(text);
  out << true << false << kEndl << -3 << 7u << 12L << 13UL << 0.5 << 'z' << FeString("s");
  EXPECT_STREQ(text.c_str(), "10\n-3712130.5zs");
}

TEST(OStreamOutStream, UsesTheStandardStreamsFormatting) {
  std::ostringstream target;
  OStreamOutStream out(target);
  out << true << 'c' << 4 << "t" << FeString("f") << kEndl;
  EXPECT_EQ(target.str(), "1c4tf\n");
}

TEST(TreeWalkOutStream, InactiveStreamWritesNothingButTracksDepth) {
  FeStringBuilder text;
  StringBuilderOutStream target(text);
  TreeWalkOutStream trace(target, false);
  {
    TreeWalkScope scope("Statement", trace);
    trace << 3 << "x";
    EXPECT_EQ(trace.getDepth(), 1);
  }
  EXPECT_EQ(trace.getDepth(), 0);
  EXPECT_STREQ(text.c_str(), "");
}

TEST(TreeWalkOutStream, ActiveScopeWritesItsIndentedLabel) {
  FeStringBuilder text;
  StringBuilderOutStream target(text);
  TreeWalkOutStream trace(target, true);
  trace.indent();
  {
    TreeWalkScope scope("Statement", trace);
    EXPECT_STREQ(text.c_str(), "\n :::::Statement\n");
    // The label went out at depth 1 and the scope then raised the depth, so the next write gets
    // two blanks.
    EXPECT_EQ(trace.getDepth(), 2);
    trace << 'c';
    EXPECT_STREQ(text.c_str(), "\n :::::Statement\n\n  :::::c");
  }
  EXPECT_EQ(trace.getDepth(), 1);
}

}  // namespace
}  // namespace norba
