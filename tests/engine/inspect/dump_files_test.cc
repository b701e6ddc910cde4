/*
 * Checks how arbitrary expression texts become file names: safeFileStem replaces unsuitable
 * characters, and reserveDumpStem numbers repeats until resetDumpStems starts over.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/inspect/dump_files.h"

namespace {

TEST(DumpFiles, StemsAreOnePlainFileName) {
  // A dot stays only between other characters, as in v1.2; a leading, trailing or doubled one
  // becomes an underscore.
  const struct {
    std::string text;
    std::string stem;
  } cases[] = {
      {"m_output_0_NormLoop", "m_output_0_NormLoop"},
      {"c_y[0]", "c_y_0_"},
      {"*p->f", "_p__f"},
      {"../x/y", "___x_y"},
      {"a..b", "a__b"},
      {".hidden", "_hidden"},
      {"end.", "end_"},
      {"v1.2", "v1.2"},
      {"a\nb\tc\\d e", "a_b_c_d_e"},
      {"", "_"},
      {std::string(300, 'x'), std::string(200, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(DVIR::safeFileStem(c.text), c.stem) << c.text;
}

TEST(DumpFiles, AStemIsGivenOncePerInspection) {
  DVIR::resetDumpStems();
  EXPECT_EQ(DVIR::reserveDumpStem("l_y[0]"), "l_y_0_");
  EXPECT_EQ(DVIR::reserveDumpStem("l_y(0)"), "l_y_0_~2") << "two texts, one safe stem";
  EXPECT_EQ(DVIR::reserveDumpStem("l_y[0]"), "l_y_0_~3");
  // The tilde is replaced in ordinary texts, so a text that looks like a numbered stem cannot
  // collide with one.
  EXPECT_EQ(DVIR::reserveDumpStem("l_y_0_~2"), "l_y_0__2");
  DVIR::resetDumpStems();
  EXPECT_EQ(DVIR::reserveDumpStem("l_y[0]"), "l_y_0_");
}

}  // namespace
