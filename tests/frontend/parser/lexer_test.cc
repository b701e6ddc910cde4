// The lexer: its rules and their priorities, the dialect switches it reads, its diagnostics,
// line directives and the token-source interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/lexer.h"
#include "lexer_test_support.h"

namespace norba {
namespace {

using testing::cOptions;
using testing::cplusplusOptions;
using testing::LexedText;
using testing::lexText;
using testing::writeInputFile;

// Chooses between the two option records in lexIn; in most tests below it is the only difference
// between two rows with the same input.
enum Dialect { CPP, C };

// The expected tokens are joined by single blanks, and names and literals carry their text after a
// colon, as in "TOK_NAME:x". The two counts are exact, so an unexpected extra diagnostic fails the
// case as well.
struct TokenCase {
  Dialect dialect;
  const char* input;
  const char* tokens;
  int errors;
  int warnings;
};

LexedText lexIn(Dialect dialect, const std::string& input) {
  return lexText(input, dialect == CPP ? cplusplusOptions() : cOptions());
}

// The diagnostics are added to the failure message because a wrong count alone does not tell which
// message was missing or too many.
void expectTokens(const TokenCase& c) {
  const LexedText lexed = lexIn(c.dialect, c.input);
  EXPECT_EQ(lexed.tokens, c.tokens) << (c.dialect == CPP ? "C++: " : "C: ") << c.input;
  EXPECT_EQ(lexed.errors, c.errors) << c.input << "\n" << lexed.diagnostics;
  EXPECT_EQ(lexed.warnings, c.warnings) << c.input << "\n" << lexed.diagnostics;
}

// Most rows come in pairs that show a word as a keyword in one dialect and as a plain name in the
// other. Others show that a keyword must match the whole word: int8 and __extension__int are
// names, although they begin or end with a keyword.
TEST(Lexer, KeywordsNamesAndTheDialectSwitches) {
  const TokenCase cases[] = {
      {CPP, "int x;", "TOK_INT TOK_NAME:x TOK_SEMICOLON", 0, 0},
      {CPP, "int8 x_1 _y", "TOK_NAME:int8 TOK_NAME:x_1 TOK_NAME:_y", 0, 0},
      {CPP, "class", "TOK_CLASS", 0, 0},
      {C, "class", "TOK_NAME:class", 0, 0},
      {C, "bool true wchar_t new int", "TOK_NAME:bool TOK_NAME:true TOK_NAME:wchar_t TOK_NAME:new TOK_INT", 0, 0},
      {C, "restrict", "TOK_RESTRICT", 0, 0},
      {CPP, "restrict", "TOK_NAME:restrict", 0, 0},
      {CPP, "__restrict __restrict__", "TOK_RESTRICT TOK_RESTRICT", 0, 0},
      {CPP, "__const __volatile__ __inline __signed__ __asm__ __attribute __alignof__",
       "TOK_CONST TOK_VOLATILE TOK_INLINE TOK_SIGNED TOK_ASM TOK___ATTRIBUTE__ TOK___ALIGNOF__", 0, 0},
      {CPP, "typeof __typeof __typeof__ __label__",
       "TOK___TYPEOF__ TOK___TYPEOF__ TOK___TYPEOF__ TOK___LABEL__", 0, 0},
      {CPP, "__builtin_expect __builtin_va_arg __builtin_constant_p",
       "TOK___BUILTIN_EXPECT TOK___BUILTIN_VA_ARG TOK_BUILTIN_CONSTANT_P", 0, 0},
      {C, "__FUNCTION__ __PRETTY_FUNCTION__", "TOK___FUNCTION__ TOK___PRETTY_FUNCTION__", 0, 0},
      {CPP, "__FUNCTION__ __PRETTY_FUNCTION__",
       "TOK_NAME:__FUNCTION__ TOK_NAME:__PRETTY_FUNCTION__", 0, 0},
      {CPP, "x = __null;", "TOK_NAME:x TOK_EQUAL TOK_INT_LITERAL:0 TOK_SEMICOLON", 0, 0},
      {CPP, "__extension__ int", "TOK_INT", 0, 0},
      {CPP, "__extension__int", "TOK_NAME:__extension__int", 0, 0},
      {CPP, "__extension__(x)", "TOK_LPAREN TOK_NAME:x TOK_RPAREN", 0, 0},
      {CPP, "a and b or not c", "TOK_NAME:a TOK_ANDAND TOK_NAME:b TOK_OROR TOK_BANG TOK_NAME:c", 0, 0},
      {C, "a and b", "TOK_NAME:a TOK_NAME:and TOK_NAME:b", 0, 0},
      {CPP, "a<%b%> <:x:>", "TOK_NAME:a TOK_LBRACE TOK_NAME:b TOK_RBRACE TOK_LBRACKET TOK_NAME:x TOK_RBRACKET", 0, 0},
      {C, "a<%b", "TOK_NAME:a TOK_NAME:<% TOK_NAME:b", 2, 0},
  };
  for (const TokenCase& c : cases) expectTokens(c);
}

// For 08 an octal rule could take only the 0, while the floating-point rule takes both digits and
// wins, so it is a float literal. For 42 the rules match equally far and the integer rule wins.
// Malformed numbers such as 0x or 1e still give one token each, with one error, so lexing goes on
// after them.
TEST(Lexer, NumbersByLongestMatchWithIntegersWinningTies) {
  const TokenCase cases[] = {
      {CPP, "0 0777 42 1L 1lL 1ULL 1LLu 0xFFul 0X1f", "TOK_INT_LITERAL:0 TOK_INT_LITERAL:0777 TOK_INT_LITERAL:42 TOK_INT_LITERAL:1L TOK_INT_LITERAL:1lL TOK_INT_LITERAL:1ULL TOK_INT_LITERAL:1LLu TOK_INT_LITERAL:0xFFul TOK_INT_LITERAL:0X1f", 0, 0},
      {CPP, "08 09 0128 1f 10F 1.0L .5e3 1e5 1.", "TOK_FLOAT_LITERAL:08 TOK_FLOAT_LITERAL:09 TOK_FLOAT_LITERAL:0128 TOK_FLOAT_LITERAL:1f TOK_FLOAT_LITERAL:10F TOK_FLOAT_LITERAL:1.0L TOK_FLOAT_LITERAL:.5e3 TOK_FLOAT_LITERAL:1e5 TOK_FLOAT_LITERAL:1.", 0, 0},
      {CPP, "0x1p3 0x1P-3f 0x.8p1 0x1.8p+2L", "TOK_FLOAT_LITERAL:0x1p3 TOK_FLOAT_LITERAL:0x1P-3f TOK_FLOAT_LITERAL:0x.8p1 TOK_FLOAT_LITERAL:0x1.8p+2L", 0, 0},
      {CPP, "x = 0x;", "TOK_NAME:x TOK_EQUAL TOK_INT_LITERAL:0x TOK_SEMICOLON", 1, 0},
      {CPP, "0x1.8", "TOK_FLOAT_LITERAL:0x1.8", 1, 0},
      {CPP, "0x.", "TOK_FLOAT_LITERAL:0x.", 1, 0},
      {CPP, "0x1p 0x1.p-", "TOK_FLOAT_LITERAL:0x1p TOK_FLOAT_LITERAL:0x1.p-", 2, 0},
      {CPP, "1.e+", "TOK_FLOAT_LITERAL:1.e+", 1, 0},
      {CPP, "1e 2E-", "TOK_FLOAT_LITERAL:1e TOK_FLOAT_LITERAL:2E-", 2, 0},
      {CPP, "123abc", "TOK_INT_LITERAL:123 TOK_NAME:abc", 1, 0},
      {CPP, "1.2.3", "TOK_FLOAT_LITERAL:1.2 TOK_FLOAT_LITERAL:.3", 1, 0},
  };
  for (const TokenCase& c : cases) expectTokens(c);
}

// With longest match, "x+++y" is ++ followed by +, and ".." falls back to two dots because only
// three of them form a longer operator. "a$b" has one error more than "a $b": besides the illegal
// character, nothing separates the two names.
TEST(Lexer, OperatorsTakeTheLongestMatch) {
  const TokenCase cases[] = {
      {CPP, "+= <<= >>= ->* -> .* :: != || && ++ -- ... %= ^= |= &=",
       "TOK_PLUSEQUAL TOK_LEFTSHIFTEQUAL TOK_RIGHTSHIFTEQUAL TOK_ARROWSTAR TOK_ARROW TOK_DOTSTAR "
       "TOK_COLONCOLON TOK_NOTEQUAL TOK_OROR TOK_ANDAND TOK_PLUSPLUS TOK_MINUSMINUS TOK_ELLIPSIS "
       "TOK_PERCENTEQUAL TOK_XOREQUAL TOK_OREQUAL TOK_ANDEQUAL", 0, 0},
      {CPP, "a<?b>?c", "TOK_NAME:a TOK_MIN_OP TOK_NAME:b TOK_MAX_OP TOK_NAME:c", 0, 0},
      {CPP, "x+++y", "TOK_NAME:x TOK_PLUSPLUS TOK_PLUS TOK_NAME:y", 0, 0},
      {CPP, ".. a..b", "TOK_DOT TOK_DOT TOK_NAME:a TOK_DOT TOK_DOT TOK_NAME:b", 0, 0},
      {CPP, "a /**/ b // c\nd", "TOK_NAME:a TOK_NAME:b TOK_NAME:d", 0, 0},
      {CPP, "a/*/b*/c", "TOK_NAME:a TOK_NAME:c", 0, 0},
      {CPP, "a $b", "TOK_NAME:a TOK_NAME:b", 1, 0},
      {CPP, "a$b", "TOK_NAME:a TOK_NAME:b", 2, 0},
      {CPP, "@`\\\x01\x7f\xe9", "", 6, 0},
  };
  for (const TokenCase& c : cases) expectTokens(c);
}

// The dialects differ in what a newline inside a string means. C++ reports an error and goes back
// to ordinary tokens, so cd becomes a name. C warns once per string and delivers each further line
// as another string token, until a quote ends it or the input runs out.
TEST(Lexer, StringAndCharacterLiterals) {
  const TokenCase cases[] = {
      {CPP, "\"a\\\"b\" L\"w\" \"\" 'x' '' 'ab' L'y' '\\''",
       "TOK_STRING_LITERAL:\"a\\\"b\" TOK_STRING_LITERAL:L\"w\" TOK_STRING_LITERAL:\"\" "
       "TOK_CHAR_LITERAL:'x' TOK_CHAR_LITERAL:'' TOK_CHAR_LITERAL:'ab' TOK_CHAR_LITERAL:L'y' "
       "TOK_CHAR_LITERAL:'\\''", 0, 0},
      {CPP, "\"ab\\\ncd\" x", "TOK_STRING_LITERAL:\"ab\\\ncd\" TOK_NAME:x", 0, 0},
      {CPP, "L x", "TOK_NAME:L TOK_NAME:x", 0, 0},
      // A newline ends the literal: an error in C++, the first line of a continued string
      // in C.
      {CPP, "\"ab\ncd;", "TOK_STRING_LITERAL:\"ab\n TOK_NAME:cd TOK_SEMICOLON", 1, 0},
      {C, "\"ab\ncd\" x", "TOK_STRING_LITERAL:\"ab\n TOK_STRING_LITERAL:cd\" TOK_NAME:x", 0, 1},
      {C, "\"a\n\nb\"", "TOK_STRING_LITERAL:\"a\n TOK_STRING_LITERAL:\n TOK_STRING_LITERAL:b\"", 0, 1},
      {C, "\"ab\ncd", "TOK_STRING_LITERAL:\"ab\n", 1, 1},
      {CPP, "'a\nb", "TOK_CHAR_LITERAL:'a\n TOK_NAME:b", 1, 0},
      // Unterminated at the end of the input: one error, then the end of the tokens.
      {CPP, "x \"abc", "TOK_NAME:x", 1, 0},
      {CPP, "x \"abc\\", "TOK_NAME:x", 1, 0},
      {CPP, "x 'a", "TOK_NAME:x", 1, 0},
      {CPP, "x /* abc", "TOK_NAME:x", 1, 0},
  };
  for (const TokenCase& c : cases) expectTokens(c);
}

// A preprocessor line leaves no token and no diagnostic, and a backslash at its end extends it to
// the next line. It need not start at the beginning of a line: in "int # 3" everything from the #
// on is skipped.
TEST(Lexer, PreprocessorLinesAreSkipped) {
  const TokenCase cases[] = {
      {CPP, "#define X \\\n  1\nint", "TOK_INT", 0, 0},
      {CPP, "#pragma once\n#5\n#\nint", "TOK_INT", 0, 0},
      {CPP, "int # 3\nx", "TOK_INT TOK_NAME:x", 0, 0},
  };
  for (const TokenCase& c : cases) expectTokens(c);
}

TEST(Lexer, LineDirectivesMapTheLinesThatFollow) {
  struct {
    const char* input;
    const char* locations;
  } cases[] = {
      {"int a;\n#line 10 \"a.c\"\nx\ny\n# 20\nz\n", "1:1 1:5 1:6 a.c:10:1 a.c:11:1 a.c:20:1"},
      {"# 5 \"b.h\" 1 3 4\n  w", "b.h:5:3"},
      {"#line\t7\nw", "7:1"},
      // A directive whose line goes on past a backslash is an ordinary preprocessor line,
      // unless nothing follows on the next line.
      {"# 5 \"f.c\" \\\nfoo\nbar", "3:1"},
      {"# 5 \"f.c\" \\\n\nbar", "f.c:6:1"},
      // Lines inside literals count: a string with an escaped newline before a directive.
      {"\"a\\\nb\"\n# 7 \"c.c\"\nq", "1:1 c.c:7:1"},
      {"'\n'\n# 7 \"c.c\"\nq", "1:1 2:1 c.c:7:1"},
  };
  for (const auto& c : cases) {
    // The lexer gives one location for each token, written as line:column, with the file name in
    // front once a directive has set one. Columns still come from the real text, so w after two
    // blanks is at column 3.
    const LexedText lexed = lexText(c.input, cplusplusOptions());
    EXPECT_EQ(lexed.locations, c.locations) << c.input;
  }
}

TEST(Lexer, DiagnosticsNameTheOffendingText) {
  struct {
    const char* input;
    const char* diagnostics;
  } cases[] = {
      {"x =\n  0x;", "<input>:2:3: error: hexadecimal literal with nothing after the 'x'\n"},
      {"  123abc", "<input>:1:3: error: two adjacent nonseparating tokens\n"},
      {"a $", "<input>:1:3: error: illegal character: `$'\n"},
      {"a\n  /* b", "<input>:2:3: error: unterminated /*...*/ comment\n"},
      {"s = \"x\n", "<input>:1:5: error: string literal missing final `\"'\n"},
      {"#  line 7\n# 7 b.c\nx\n# 7 \"b.c\n",
       "<input>:1: error: malformed #line directive line number\n"
       "<input>:2: error: #line directive missing leading quote on filename\n"
       "<input>:4: error: #line directive missing trailing quote on filename\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lexText(c.input, cplusplusOptions()).diagnostics, c.diagnostics) << c.input;
  }
  // Handled outside the table because the rows there are lexed as C++, where the same newline
  // would be an error and not this warning.
  EXPECT_EQ(lexText("\"a\nb\"", cOptions()).diagnostics,
            "<input>:1:1: warning: string literal contains (unescaped) newline character; this "
            "is allowed for gcc-2 bug compatibility only (maybe the final `\"' is missing?)\n");
}

// A lexer built over a file has already read its first token, so x can be inspected before any
// call for the next one.
TEST(Lexer, IsPrimedAndDescribesItsTokens) {
  const std::string path = writeInputFile("x int class");
  const LanguageOptions lang = cOptions();
  StringInternTable& strings = globalStringTable();
  Lexer lexer(strings, lang, path.c_str());
  EXPECT_EQ(lexer.tokenType, TOK_NAME);
  // Compares the pointers, not the characters: the token value is the address of the interned
  // string, which must be the one the shared table returns for the same text.
  EXPECT_EQ(reinterpret_cast<const char*>(lexer.tokenValue), strings.get("x"));
  EXPECT_EQ(lexer.describeToken(), "<name>: x");
  EXPECT_EQ(lexer.tokenLoc, sourceLocManager->encodeBegin(path.c_str()));

  // The function is fetched once and then called with the lexer as its argument for every further
  // token.
  const NextTokenFunction next = lexer.nextTokenFunction();
  next(&lexer);
  EXPECT_EQ(lexer.tokenType, TOK_INT);
  // Keywords carry no text, so their value is 0; only the token kind tells them apart.
  EXPECT_EQ(lexer.tokenValue, 0u);
  EXPECT_EQ(lexer.describeToken(), "int");
  next(&lexer);
  EXPECT_EQ(lexer.tokenType, TOK_NAME);
  EXPECT_EQ(reinterpret_cast<const char*>(lexer.tokenValue), strings.add("class"));
  next(&lexer);
  EXPECT_EQ(lexer.tokenType, TOK_EOF);
  EXPECT_EQ(lexer.tokenValue, 0u);
  // Asking again after the end of the input is allowed and gives the end token once more.
  next(&lexer);
  EXPECT_EQ(lexer.tokenType, TOK_EOF);
  // Token kinds can be described without being the current token, either by their spelling or by a
  // name in angle brackets.
  EXPECT_EQ(lexer.describeTokenKind(TOK_PLUSEQUAL), "+=");
  EXPECT_EQ(lexer.describeTokenKind(TOK_EOF), "<EOF>");
}

TEST(Lexer, OverATextStartsAtTheGivenLocationUnprimed) {
  const std::string path = writeInputFile("first\nsecond line\n");
  const SourceLocation lineTwo = sourceLocManager->encodeOffset(path.c_str(), 6);
  const LanguageOptions lang = cplusplusOptions();
  Lexer lexer(globalStringTable(), lang, lineTwo, "p q", 3);
  EXPECT_EQ(lexer.tokenType, TOK_EOF);
  // The end token together with this special value marks a lexer that has not been primed. Its
  // first real token, p, appears only after the first call for the next one.
  EXPECT_EQ(lexer.tokenValue, SemanticValue(LexerInterface::unprimedValue));
  EXPECT_EQ(lexer.curLine, 2);
  lexer.nextTokenFunction()(&lexer);
  lexer.nextTokenFunction()(&lexer);
  EXPECT_EQ(lexer.describeToken(), "<name>: q");
  EXPECT_EQ(sourceLocManager->lineColText(lexer.tokenLoc), "2:3");
}

TEST(Lexer, ReadsAFileOfManyReadChunksWhole) {
  std::string text;
  // Gives 4000 short lines, about 22,900 bytes in all, so that names are likely to fall across the
  // borders between reads. The final name has no newline, which also tests the end of the input.
  for (int i = 0; i < 4000; i++) text += "a" + std::to_string(i) + "\n";
  text += "last";
  const LexedText lexed = lexIn(C, text);
  EXPECT_EQ(lexed.errors, 0) << lexed.diagnostics;
  const std::string tail = "TOK_NAME:a3999 TOK_NAME:last";
  // The subtraction in the next check is unsigned and would wrap around if the token text were
  // shorter than the tail, so the test stops here in that case.
  ASSERT_GE(lexed.tokens.size(), tail.size());
  EXPECT_EQ(lexed.tokens.substr(lexed.tokens.size() - tail.size()), tail);
  // Tokens are separated by single blanks, so there is one token more than there are blanks: 4000
  // numbered names and the last one make 4001.
  EXPECT_EQ(std::count(lexed.tokens.begin(), lexed.tokens.end(), ' ') + 1, 4001);
  EXPECT_EQ(lexed.locations.substr(lexed.locations.rfind(' ') + 1), "4001:1");
}

// Both failures come out of the constructor, because it opens the file and reads the first token
// from it. The two exception types separate a file that cannot be opened from one that opens but
// cannot be read.
TEST(Lexer, InputThatCannotBeReadThrows) {
  const LanguageOptions lang = cplusplusOptions();
  EXPECT_THROW(Lexer(globalStringTable(), lang, "/nonexistent/norba/input.i"), XOpen);
  // A folder opens but cannot be read: the scanner's fatal error, as an exception.
  EXPECT_THROW(Lexer(globalStringTable(), lang, ::testing::TempDir().c_str()), XFatal);
}

}  // namespace
}  // namespace norba
