/*
 * Turns a file's tokens, once from the front end's lexer and once from clang's token dump, into
 * listings of the same shape and finds their first difference. Clang's kind names are translated
 * while its dump is read, through fixed tables and a keyword table built from the lexer's own
 * names, so the comparison itself knows nothing of clang. A translated kind may list several
 * permitted names separated by '|', and the front end's kind must equal one of them. Spellings and
 * locations are compared as plain text.
 */
#include "frontend/tools/token_comparison.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/lexer.h"

namespace norba {
namespace {

// clang's punctuator kinds.
const std::map<std::string, std::string>& clangPunctuators() {
  static const std::map<std::string, std::string> kinds = {
      {"l_square", "TOK_LBRACKET"},        {"r_square", "TOK_RBRACKET"},
      {"l_paren", "TOK_LPAREN"},           {"r_paren", "TOK_RPAREN"},
      {"l_brace", "TOK_LBRACE"},           {"r_brace", "TOK_RBRACE"},
      {"period", "TOK_DOT"},               {"ellipsis", "TOK_ELLIPSIS"},
      {"amp", "TOK_AND"},                  {"ampamp", "TOK_ANDAND"},
      {"ampequal", "TOK_ANDEQUAL"},        {"star", "TOK_STAR"},
      {"starequal", "TOK_STAREQUAL"},      {"plus", "TOK_PLUS"},
      {"plusplus", "TOK_PLUSPLUS"},        {"plusequal", "TOK_PLUSEQUAL"},
      {"minus", "TOK_MINUS"},              {"arrow", "TOK_ARROW"},
      {"minusminus", "TOK_MINUSMINUS"},    {"minusequal", "TOK_MINUSEQUAL"},
      {"tilde", "TOK_TILDE"},              {"exclaim", "TOK_BANG"},
      {"exclaimequal", "TOK_NOTEQUAL"},    {"slash", "TOK_SLASH"},
      {"slashequal", "TOK_SLASHEQUAL"},    {"percent", "TOK_PERCENT"},
      {"percentequal", "TOK_PERCENTEQUAL"}, {"less", "TOK_LESSTHAN"},
      {"lessless", "TOK_LEFTSHIFT"},       {"lessequal", "TOK_LESSEQ"},
      {"lesslessequal", "TOK_LEFTSHIFTEQUAL"}, {"greater", "TOK_GREATERTHAN"},
      {"greatergreater", "TOK_RIGHTSHIFT"}, {"greaterequal", "TOK_GREATEREQ"},
      {"greatergreaterequal", "TOK_RIGHTSHIFTEQUAL"}, {"caret", "TOK_XOR"},
      {"caretequal", "TOK_XOREQUAL"},      {"pipe", "TOK_OR"},
      {"pipepipe", "TOK_OROR"},            {"pipeequal", "TOK_OREQUAL"},
      {"question", "TOK_QUESTION"},        {"colon", "TOK_COLON"},
      {"semi", "TOK_SEMICOLON"},           {"equal", "TOK_EQUAL"},
      {"equalequal", "TOK_EQUALEQUAL"},    {"comma", "TOK_COMMA"},
      {"periodstar", "TOK_DOTSTAR"},       {"arrowstar", "TOK_ARROWSTAR"},
      {"coloncolon", "TOK_COLONCOLON"},
  };
  return kinds;
}

// clang's keyword kinds are the keywords' standard spellings; these name ours otherwise.
const std::map<std::string, std::string>& clangKeywordAliases() {
  static const std::map<std::string, std::string> kinds = {
      {"__attribute", "TOK___ATTRIBUTE__"},
      {"__alignof", "TOK___ALIGNOF__"},
      {"typeof", "TOK___TYPEOF__"},
      {"__null", "TOK_INT_LITERAL"},
  };
  return kinds;
}

// Words the front end has as keywords that clang reads as identifiers.
const std::map<std::string, std::string>& ourExtraKeywords() {
  static const std::map<std::string, std::string> kinds = {
      {"cdecl", "TOK_CDECL"},
      {"pascal", "TOK_PASCAL"},
      {"__builtin_expect", "TOK___BUILTIN_EXPECT"},
      {"__builtin_constant_p", "TOK_BUILTIN_CONSTANT_P"},
  };
  return kinds;
}

// Our keyword kinds by their text.
const std::map<std::string, std::string>& ourKeywords() {
  static const std::map<std::string, std::string> kinds = [] {
    std::map<std::string, std::string> k;
    // Both loops depend on the keyword enumerators lying within these two ranges; a keyword
    // outside them is absent from the map, and ourKindsFor then falls back to TOK_NAME unless
    // another table has it.
    for (int kind = TOK_ASM; kind <= TOK_WHILE; kind++) {
      k[tokenKindDescription(kind)] = tokenKindName(kind);
    }
    for (int kind = TOK_BUILTIN_CONSTANT_P; kind <= TOK_RESTRICT; kind++) {
      k[tokenKindDescription(kind)] = tokenKindName(kind);
    }
    return k;
  }();
  return kinds;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The tests run from special to general. An identifier is looked up by its spelling, the other
// kinds by clang's kind name, and the suffix tests take in prefixed literals such as
// "wide_string_literal".
std::string ourKindsFor(const std::string& clangKind, const std::string& spelling) {
  if (clangKind == "identifier") {
    const auto extra = ourExtraKeywords().find(spelling);
    return extra != ourExtraKeywords().end() ? extra->second : "TOK_NAME";
  }
  if (clangKind == "numeric_constant") return "TOK_INT_LITERAL|TOK_FLOAT_LITERAL";
  if (endsWith(clangKind, "string_literal")) return "TOK_STRING_LITERAL";
  if (endsWith(clangKind, "char_constant")) return "TOK_CHAR_LITERAL";
  // No front end kind is named "?", so a token clang could not classify shows up as a difference.
  if (clangKind == "unknown") return "?";
  // The first table that has the kind wins, so an alias takes precedence over a keyword of the
  // same text.
  for (const auto* table : {&clangPunctuators(), &clangKeywordAliases(), &ourKeywords()}) {
    const auto found = table->find(clangKind);
    if (found != table->end()) return found->second;
  }
  // One of clang's keywords that the front end reads as a name ("_Bool", "__int128", ...).
  return "TOK_NAME";
}

bool kindMatches(const std::string& ours, const std::string& allowed) {
  std::istringstream alternatives(allowed);
  for (std::string kind; std::getline(alternatives, kind, '|');) {
    if (kind == ours) return true;
  }
  return false;
}

std::string describe(const std::vector<ListedToken>& tokens, size_t index) {
  if (index >= tokens.size()) return "(none)";
  const ListedToken& t = tokens[index];
  return t.kind + " '" + t.spelling + "' " + t.location;
}

}  // namespace

TokenListing listTokens(const char* path, const LanguageOptions& lang) {
  // Binary mode keeps the bytes as they are in the file, since lexer locations are used as offsets
  // into this text.
  std::ifstream in(path, std::ios::binary);
  if (!in) throwXOpen(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  TokenListing listing;
  Lexer lexer(globalStringTable(), lang, path);
  const SourceLocation start = lexer.srcFile->startLoc;
  const NextTokenFunction next = lexer.nextTokenFunction();
  // The lexer holds its first token once constructed, so each token is listed before the next is
  // fetched.
  while (lexer.tokenType != TOK_EOF) {
    // With the token at start + 10 and the next location at start + 13, the spelling is the 3
    // characters from offset 10.
    const size_t begin = static_cast<size_t>(lexer.tokenLoc - start);
    const size_t length = static_cast<size_t>(lexer.nextLoc - lexer.tokenLoc);
    listing.tokens.push_back(
        {tokenKindName(lexer.tokenType), text.substr(begin, length), locationText(lexer.tokenLoc).c_str()});
    next(&lexer);
  }
  listing.lexErrors = lexer.errors;
  return listing;
}

// A token line reads: kind, a space, the quoted spelling, a tab, optional flags, then a tab and
// the location in "Loc=<...>". The markers around the location are searched from the right,
// because a spelling may itself contain quotes or tabs.
std::vector<ListedToken> readClangTokenDump(std::istream& dump) {
  std::vector<ListedToken> tokens;
  for (std::string line; std::getline(dump, line);) {
    const size_t loc = line.rfind("\tLoc=<");
    const size_t kindEnd = line.find(" '");
    // An empty line fails the first test, so back() is not called on it.
    if (loc == std::string::npos || kindEnd == std::string::npos || line.back() != '>') continue;
    const size_t spellingEnd = line.rfind("'\t", loc);
    // Keeps the length computed below from wrapping around; an empty spelling, where both
    // positions are equal, passes.
    if (spellingEnd == std::string::npos || spellingEnd < kindEnd + 2) continue;
    const std::string kind = line.substr(0, kindEnd);
    if (kind == "eof" || kind == "__extension__") continue;
    const std::string spelling = line.substr(kindEnd + 2, spellingEnd - kindEnd - 2);
    const size_t locStart = loc + 6;
    tokens.push_back({ourKindsFor(kind, spelling), spelling,
                      line.substr(locStart, line.size() - 1 - locStart)});
  }
  return tokens;
}

std::string compareTokenListings(const std::vector<ListedToken>& ours,
                                 const std::vector<ListedToken>& reference) {
  // Runs to the longer length, so a missing token counts as a difference: with 5 matching tokens
  // against 6, token 6 differs and ours shows as "(none)".
  for (size_t i = 0; i < ours.size() || i < reference.size(); i++) {
    const bool same = i < ours.size() && i < reference.size() &&
                      kindMatches(ours[i].kind, reference[i].kind) &&
                      ours[i].spelling == reference[i].spelling &&
                      ours[i].location == reference[i].location;
    if (same) continue;
    std::ostringstream out;
    out << "token " << i + 1 << " differs (" << ours.size() << " tokens, reference "
        << reference.size() << ")\n";
    // The token before matched in both listings, so showing one side is enough.
    if (i > 0) out << "  before:    " << describe(ours, i - 1) << "\n";
    out << "  ours:      " << describe(ours, i) << "\n"
        << "  reference: " << describe(reference, i) << "\n";
    return out.str();
  }
  return "";
}

}  // namespace norba
