/*
 * Turns a description into a Grammar line by line, with a closing round of checks. The lexer
 * groups tokens into logical lines, and the reader chooses a handler by the first word of each.
 * Right-hand sides may name symbols declared further down, so they are kept as names until finish
 * resolves them; terminals in precedence, prefer and conflict lines are looked up at once and must
 * already be declared. A fault throws GrammarError, so no half-read grammar is returned.
 */
#include "frontend/grammar/grammar_reader.h"

#include <cctype>
#include <iterator>
#include <set>
#include <sstream>
#include <unordered_map>

namespace norba {
namespace grammar {
namespace {

enum class TokenKind {
  Word,    // a run of characters other than blanks and : , { #
  Colon,
  Comma,
  Action,  // a brace-balanced block, braces excluded
};

struct Token {
  TokenKind kind;
  std::string text;
};

// Splits the description into logical lines of tokens. A line ends at a newline outside an
// action block; '#' starts a comment outside action blocks.
class DescriptionLexer {
 public:
  DescriptionLexer(std::string text, std::string fileName)
      : text_(std::move(text)), fileName_(std::move(fileName)) {}

  // Fills `tokens` with the next non-empty line and `line` with its number; false at the end.
  bool nextLine(std::vector<Token>& tokens, int& line) {
    tokens.clear();
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++pos_;
        ++line_;
        if (!tokens.empty()) {
          return true;
        }
        continue;
      }
      // Follows the current line until the first token is stored and then stays, so a line whose
      // action block spans several newlines is reported where it begins. With a blank line and a
      // comment line in front, the first directive gets number 3.
      if (tokens.empty()) {
        line = line_;
      }
      if (c == '#') {
        // Stops before the newline, which the main loop needs to end the logical line and count
        // it.
        while (pos_ < text_.size() && text_[pos_] != '\n') {
          ++pos_;
        }
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == ':' || c == ',') {
        tokens.push_back({c == ':' ? TokenKind::Colon : TokenKind::Comma, std::string(1, c)});
        ++pos_;
      } else if (c == '{') {
        tokens.push_back({TokenKind::Action, readAction()});
      } else {
        // The character here is none of those that stop the loop below, so a word has at least one
        // character and the lexer moves on.
        size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               std::string(":,{#").find(text_[pos_]) == std::string::npos) {
          ++pos_;
        }
        tokens.push_back({TokenKind::Word, text_.substr(start, pos_ - start)});
      }
    }
    // Delivers a last line that has no newline after it.
    return !tokens.empty();
  }

  // A line of 0 stands for the file as a whole.
  [[noreturn]] void fail(int line, const std::string& message) const {
    std::string where = line > 0 ? fileName_ + ":" + std::to_string(line) : fileName_;
    throw GrammarError(where + ": " + message);
  }

 private:
  // Reads from an opening brace to its partner, skipping braces inside C string and
  // character literals; returns the text between the braces.
  std::string readAction() {
    int startLine = line_;
    size_t start = ++pos_;
    int depth = 1;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
      } else if (c == '"' || c == '\'') {
        skipLiteral(c);
        // skipLiteral has already moved past the closing quote; another step would lose a
        // character.
        continue;
      } else if (c == '{') {
        // Inner braces only move the depth: "{ a { b } c }" goes 1, 2, 1, 0, and the block ends at
        // the 0.
        ++depth;
      } else if (c == '}' && --depth == 0) {
        // The length is taken from the old position, and the increment then steps over the closing
        // brace.
        return text_.substr(start, pos_++ - start);
      }
      ++pos_;
    }
    fail(startLine, "action block without closing brace");
  }

  void skipLiteral(char quote) {
    int startLine = line_;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != quote) {
      // Steps over the backslash so that an escaped quote doesn't end the literal. The text may
      // end right after it, hence the second bounds test.
      if (text_[pos_] == '\\') {
        ++pos_;
      }
      if (pos_ < text_.size() && text_[pos_] == '\n') {
        // Newlines inside literals count too, or later messages would name the wrong line.
        ++line_;
      }
      ++pos_;
    }
    if (pos_ >= text_.size()) {
      fail(startLine, "unterminated literal in action block");
    }
    ++pos_;
  }

  std::string text_;
  std::string fileName_;
  size_t pos_ = 0;
  int line_ = 1;
};

bool isIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) {
    return false;
  }
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

bool parseNumber(const std::string& s, int& value) {
  // Nine digits at most keep the value within 999999999, which fits a 32-bit int, so stoi can't
  // overflow. Signs are refused as well, so results are never negative and later range checks need
  // only an upper bound.
  if (s.empty() || s.size() > 9) {
    return false;
  }
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  value = std::stoi(s);
  return true;
}

// The names compareCount is called with in expectation_check.cc. A new count must be added in both
// places, since a name known only here would be accepted and never compared.
const std::set<std::string>& knownCounts() {
  static const std::set<std::string> names = {
      "states", "terminals", "nonterminals", "productions", "ambiguous-cells",
      "ambiguous-entries"};
  return names;
}

// Reads one description: read moves the finished grammar out of the object, so it is meant to be
// called once. Handlers work on the current line through tokens_ and line_.
class GrammarReader {
 public:
  GrammarReader(std::string text, const std::string& fileName) : lexer_(std::move(text), fileName) {}

  Grammar read() {
    std::vector<Token> tokens;
    while (lexer_.nextLine(tokens, line_)) {
      // Points at a local vector that nextLine refills, so tokens and references to their text
      // last only until the next line is read.
      tokens_ = &tokens;
      readLine();
    }
    finish();
    return std::move(g_);
  }

 private:
  void readLine() {
    const std::string& head = word(0);
    int number;
    // A number at the start of a line means a production, so this test comes before the directive
    // names.
    if (parseNumber(head, number)) {
      readProduction(number);
    } else if (head == "terminal") {
      readTerminal();
    } else if (head == "nonterminal") {
      readNonterminal();
    } else if (head == "precedence") {
      readPrecedence();
    } else if (head == "prefer") {
      readPrefer();
    } else if (head == "expect") {
      readExpect();
    } else if (head == "conflict") {
      readConflict();
    } else {
      fail("unknown directive '" + head + "'");
    }
  }

  void readTerminal() {
    expectSize(3);
    int code = number(1);
    // Codes must run 0, 1, 2 and so on, which makes each code the index of its name in
    // terminalNames.
    if (code != g_.numTerminals()) {
      fail("terminal " + std::to_string(code) + " out of order, expected " +
           std::to_string(g_.numTerminals()));
    }
    // Nonterminal symbols are numbered from numTerminals() up. With three terminals, nonterminal 0
    // is symbol 3; a terminal added afterwards would also become 3 and upset the numbers already
    // stored in names_.
    if (!g_.nonterminalNames.empty()) {
      fail("terminals must come before the nonterminals");
    }
    declareName(word(2), code);
    g_.terminalNames.push_back(word(2));
  }

  void readNonterminal() {
    expectSize(5);
    int n = number(1);
    if (n != g_.numNonterminals()) {
      fail("nonterminal " + std::to_string(n) + " out of order, expected " +
           std::to_string(g_.numNonterminals()));
    }
    if (word(3) != "rank") {
      fail("expected 'rank' after the nonterminal's name");
    }
    declareName(word(2), g_.numTerminals() + n);
    g_.nonterminalNames.push_back(word(2));
    g_.nonterminalRanks.push_back(number(4));
  }

  void readProduction(int number) {
    if (g_.nonterminalNames.empty()) {
      fail("production " + std::to_string(number) + " before any nonterminal");
    }
    if (number != g_.numProductions()) {
      fail("production " + std::to_string(number) + " out of order, expected " +
           std::to_string(g_.numProductions()));
    }
    if (size() < 2 || kind(1) != TokenKind::Colon) {
      fail("expected ':' after the production number");
    }
    Production p;
    // A production belongs to the nonterminal declared last before it, so its line names no
    // left-hand side.
    p.lhs = g_.numNonterminals() - 1;
    p.line = line_;
    size_t end = size();
    // Only the last token may be an action; one further left makes word fail in the loop below.
    if (kind(end - 1) == TokenKind::Action) {
      p.action = (*tokens_)[--end].text;
    }
    std::vector<std::string> names;
    for (size_t i = 2; i < end; ++i) {
      names.push_back(word(i));
    }
    if (names.empty()) {
      fail("empty right-hand side must be written <empty>");
    }
    // The marker counts only when it stands alone. Next to other names it is kept as a name and
    // later refused as unknown, since no symbol can be called "<empty>".
    if (!(names.size() == 1 && names[0] == "<empty>")) {
      // Exactly one entry is added per production, empty ones included, because
      // resolveRightHandSides uses the same index for both vectors.
      rhsNames_.push_back(names);
    } else {
      rhsNames_.push_back({});
    }
    g_.productions.push_back(std::move(p));
  }

  void readPrecedence() {
    if (size() < 3) {
      fail("precedence needs an associativity and terminals");
    }
    static const std::map<std::string, Associativity> assocs = {
        {"left", Associativity::Left}, {"right", Associativity::Right},
        {"nonassoc", Associativity::NonAssoc}};
    auto a = assocs.find(word(1));
    if (a == assocs.end()) {
      fail("associativity must be left, right or nonassoc");
    }
    std::vector<int> terms;
    for (size_t i = 2; i < size(); ++i) {
      terms.push_back(terminal(word(i)));
    }
    // Levels depend on how many precedence lines follow, so they are assigned in finish.
    precedenceLines_.push_back({a->second, terms});
  }

  void readPrefer() {
    if (size() < 4 || (word(1) != "shift" && word(1) != "reduce")) {
      fail("expected: prefer shift|reduce PRODUCTION TERMINAL...");
    }
    for (size_t i = 3; i < size(); ++i) {
      PreferRule rule;
      rule.prefer = word(1) == "shift" ? Preference::Shift : Preference::Reduce;
      // Only the form is checked here; whether the production exists is known after the last line.
      // Each terminal gets its own rule, so "prefer shift 12 A B" makes two.
      rule.production = number(2);
      rule.terminal = terminal(word(i));
      g_.preferRules.push_back(rule);
    }
  }

  void readExpect() {
    expectSize(3);
    if (!knownCounts().count(word(1))) {
      fail("unknown count '" + word(1) + "'");
    }
    g_.expectedCounts[word(1)] = number(2);
  }

  // Reads a group, a count, an optional "on" with terminals, a colon and patterns separated by
  // commas. "conflict G 2 on T : s r5, r1..3 r9" gives two patterns of two slots each, the second
  // accepting r1, r2 or r3 beside r9.
  void readConflict() {
    ConflictExpectation c;
    c.line = line_;
    c.group = word(1);
    c.count = number(2);
    size_t i = 3;
    if (i < size() && kind(i) == TokenKind::Word && word(i) == "on") {
      for (++i; i < size() && kind(i) == TokenKind::Word; ++i) {
        c.terminals.push_back(terminal(word(i)));
      }
    }
    if (i >= size() || kind(i) != TokenKind::Colon) {
      fail("expected ':' before the conflict patterns");
    }
    std::vector<PatternSlot> pattern;
    // Runs one step past the last token, so that the end of the line closes the last pattern just
    // as a comma would.
    for (++i; i <= size(); ++i) {
      if (i == size() || kind(i) == TokenKind::Comma) {
        if (pattern.empty()) {
          fail("empty conflict pattern");
        }
        c.patterns.push_back(std::move(pattern));
        // A moved-from vector has no specified contents, so it is cleared before the next pattern
        // is collected.
        pattern.clear();
      } else {
        pattern.push_back(patternSlot(word(i)));
      }
    }
    g_.conflictExpectations.push_back(std::move(c));
  }

  // "s", or reductions "rN", "rN|rM", "rN..M" (alternatives joined by '|').
  PatternSlot patternSlot(const std::string& text) {
    PatternSlot slot;
    if (text == "s") {
      slot.shift = true;
      return slot;
    }
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '|')) {
      int lo, hi;
      size_t dots = part.find("..");
      bool ok = part.size() > 1 && part[0] == 'r';
      if (ok && dots == std::string::npos) {
        ok = parseNumber(part.substr(1), lo);
        hi = lo;
      } else if (ok) {
        // For "r25..28" dots is 3, so the pieces are "25" and "28". Since part[0] is 'r', dots is
        // at least 1 and the first length can't wrap; "r..5" yields an empty piece, which
        // parseNumber refuses.
        ok = parseNumber(part.substr(1, dots - 1), lo) && parseNumber(part.substr(dots + 2), hi) &&
             lo <= hi;
      }
      if (!ok) {
        fail("bad action '" + part + "' in conflict pattern");
      }
      for (int p = lo; p <= hi; ++p) {
        slot.productions.push_back(p);
      }
    }
    return slot;
  }

  // Checks that need the whole file.
  void finish() {
    line_ = 0;
    if (g_.terminalNames.empty() || g_.productions.empty()) {
      failAt(0, "the description has no terminals or no productions");
    }
    // Must come first: the rank and start checks read the right-hand sides that this fills in.
    resolveRightHandSides();
    checkRanks();
    checkStartProduction();
    g_.terminalPrecedence.assign(g_.numTerminals(), Precedence());
    int levels = static_cast<int>(precedenceLines_.size());
    for (int i = 0; i < levels; ++i) {
      for (int t : precedenceLines_[i].terminals) {
        // Assigned levels start at 1, so anything but 0 means the terminal was already listed, on
        // another line or twice on this one.
        if (g_.terminalPrecedence[t].level != 0) {
          failAt(0, "terminal " + g_.terminalNames[t] + " has two precedence levels");
        }
        // Earlier lines bind tighter: with three precedence lines the levels are 3, 2 and 1.
        g_.terminalPrecedence[t] = {levels - i, precedenceLines_[i].assoc};
      }
    }
    for (const PreferRule& r : g_.preferRules) {
      if (r.production >= g_.numProductions()) {
        failAt(0, "prefer rule names production " + std::to_string(r.production) +
                      ", which does not exist");
      }
    }
    for (const ConflictExpectation& c : g_.conflictExpectations) {
      for (const auto& pattern : c.patterns) {
        for (const PatternSlot& s : pattern) {
          for (int p : s.productions) {
            if (p >= g_.numProductions()) {
              failAt(c.line, "conflict pattern names production " + std::to_string(p) +
                                 ", which does not exist");
            }
          }
        }
      }
    }
  }

  void resolveRightHandSides() {
    std::vector<bool> hasProductions(g_.numNonterminals(), false);
    for (const Production& p : g_.productions) {
      hasProductions[p.lhs] = true;
    }
    for (int i = 0; i < g_.numProductions(); ++i) {
      Production& p = g_.productions[i];
      for (const std::string& name : rhsNames_[i]) {
        auto it = names_.find(name);
        if (it == names_.end()) {
          failAt(p.line, "unknown symbol '" + name + "' in production " + std::to_string(i));
        }
        Symbol s = it->second;
        // A nonterminal without productions is refused only where it is used; one that is merely
        // declared passes.
        if (!g_.isTerminal(s) && !hasProductions[g_.nonterminalOf(s)]) {
          failAt(p.line, "nonterminal " + name + " is used but has no productions");
        }
        p.rhs.push_back(s);
      }
    }
  }

  void checkRanks() {
    int n = g_.numNonterminals();
    std::vector<bool> seen(n, false);
    for (int r : g_.nonterminalRanks) {
      // There are n ranks, so if each lies in 0..n-1 and none repeats, every value occurs exactly
      // once.
      if (r < 0 || r >= n || seen[r]) {
        failAt(0, "nonterminal ranks are not a permutation of 0.." + std::to_string(n - 1));
      }
      seen[r] = true;
    }
    for (int i = 0; i < g_.numProductions(); ++i) {
      const Production& p = g_.productions[i];
      if (p.rhs.size() == 1 && !g_.isTerminal(p.rhs[0])) {
        int b = g_.nonterminalOf(p.rhs[0]);
        // Each unit production must lead to a strictly lower rank, so a chain of them can't return
        // to where it began. This also refuses a nonterminal that produces just itself.
        if (g_.nonterminalRanks[b] >= g_.nonterminalRanks[p.lhs]) {
          failAt(p.line, "unit production " + std::to_string(i) + ": " + g_.nonterminalNames[b] +
                             " must rank below " + g_.nonterminalNames[p.lhs]);
        }
      }
    }
  }

  // Production 0 ends with the end-of-input terminal 0, which no other production uses,
  // and its left-hand side occurs in no right-hand side.
  void checkStartProduction() {
    const Production& start = g_.productions[0];
    if (start.rhs.empty() || start.rhs.back() != 0) {
      failAt(start.line, "production 0 must end with terminal 0 (end of input)");
    }
    Symbol startSymbol = g_.nonterminalSymbol(start.lhs);
    for (int i = 0; i < g_.numProductions(); ++i) {
      const Production& p = g_.productions[i];
      if (i > 0 && p.lhs == start.lhs) {
        failAt(p.line, "the start symbol has a second production");
      }
      for (size_t k = 0; k < p.rhs.size(); ++k) {
        // End of input is accepted in one place only, as the last symbol of production 0. The
        // start symbol is refused everywhere, production 0 included.
        if (p.rhs[k] == startSymbol || (p.rhs[k] == 0 && (i > 0 || k + 1 != p.rhs.size()))) {
          failAt(p.line, "production " + std::to_string(i) +
                             " uses the start symbol or the end-of-input terminal");
        }
      }
    }
  }

  void declareName(const std::string& name, Symbol s) {
    if (!isIdentifier(name)) {
      fail("'" + name + "' is not a valid symbol name");
    }
    // Both kinds of symbol share one map, so a nonterminal can't reuse a terminal's name.
    if (!names_.emplace(name, s).second) {
      fail("symbol " + name + " declared twice");
    }
  }

  int terminal(const std::string& name) {
    auto it = names_.find(name);
    // Symbols from numTerminals() up are nonterminals, so one comparison tells the kinds apart.
    if (it == names_.end() || it->second >= g_.numTerminals()) {
      fail("'" + name + "' is not a terminal");
    }
    return it->second;
  }

  size_t size() const { return tokens_->size(); }
  // Does no bounds check, so callers compare the index with size() first; word does both tests
  // itself.
  TokenKind kind(size_t i) const { return (*tokens_)[i].kind; }
  const std::string& word(size_t i) {
    if (i >= size() || kind(i) != TokenKind::Word) {
      fail("line ends too early or has a misplaced ':', ',' or action");
    }
    return (*tokens_)[i].text;
  }
  int number(size_t i) {
    int value;
    if (!parseNumber(word(i), value)) {
      fail("expected a number, found '" + word(i) + "'");
    }
    return value;
  }
  // Counts tokens of any kind, the directive itself included.
  void expectSize(size_t n) {
    if (size() != n) {
      fail("expected " + std::to_string(n) + " words on this line");
    }
  }
  // Never returns, so functions with a result may end in it, and callers can rely on the condition
  // they have just tested.
  [[noreturn]] void fail(const std::string& message) { lexer_.fail(line_, message); }
  [[noreturn]] void failAt(int line, const std::string& message) { lexer_.fail(line, message); }

  struct PrecedenceLine {
    Associativity assoc;
    std::vector<int> terminals;
  };

  DescriptionLexer lexer_;
  Grammar g_;
  const std::vector<Token>* tokens_ = nullptr;
  // Number of the line being read; finish sets it to 0, which makes messages name just the file.
  int line_ = 0;
  std::unordered_map<std::string, Symbol> names_;
  // Right-hand sides as written, indexed by production number.
  std::vector<std::vector<std::string>> rhsNames_;
  std::vector<PrecedenceLine> precedenceLines_;
};

}  // namespace

Grammar readGrammar(std::istream& in, const std::string& fileName) {
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return GrammarReader(std::move(text), fileName).read();
}

}  // namespace grammar
}  // namespace norba
