/*
 * Parses a file while noting the leaf made for each token, then checks that the parse tree holds
 * exactly those leaves in order. A recording token source sits between the session's lexer and the
 * parser and appends each token's value to a list as the token passes. The check works from the
 * children up, gives each node the run of token indexes it covers, and demands that alternative
 * readings of a node cover the same run. Leaves are matched by address, so the list and the tree
 * must come from the same parse.
 */
#include "frontend/tools/parse_tree_check.h"

#include <unordered_map>

#include "frontend/base/string_intern_table.h"
#include "frontend/parser/cc_symbol_names.h"
#include "frontend/parser/lexer.h"
#include "frontend/parser/top_level_parse.h"

namespace norba {
namespace {

// Passes on the tokens of another source and records each token's value, a leaf.
class RecordingTokenSource : public LexerInterface {
 public:
  // `source` is primed and outlives this; `record` receives the leaves.
  RecordingTokenSource(LexerInterface* source, std::vector<const PTreeNode*>& record)
      : source(source), sourceNext(source->nextTokenFunction()), record(record) {
    // The source already holds its first token, which no advance call will deliver, so it is
    // recorded here.
    copyToken();
  }

  NextTokenFunction nextTokenFunction() const override { return &advance; }
  FeString describeToken() const override { return source->describeToken(); }
  FeString describeTokenKind(int kind) const override { return source->describeTokenKind(kind); }

 private:
  static void advance(LexerInterface* lexer) {
    RecordingTokenSource* self = static_cast<RecordingTokenSource*>(lexer);
    self->sourceNext(self->source);
    self->copyToken();
  }

  void copyToken() {
    tokenType = source->tokenType;
    tokenValue = source->tokenValue;
    tokenLoc = source->tokenLoc;
    // The value is a leaf pointer only in parse-tree mode, so that mode must be selected before
    // this object is built.
    record.push_back(reinterpret_cast<const PTreeNode*>(tokenValue));
  }

  LexerInterface* source;
  NextTokenFunction sourceNext;
  std::vector<const PTreeNode*>& record;
};

// The tokens a reading covers: `count` leaves from token `first`.
struct Span {
  long first = 0;
  long count = 0;
  bool operator!=(const Span& o) const { return first != o.first || count != o.count; }
};

// Indexes count from 0 but the text counts from 1: first 0 and count 3 give "tokens 1 to 3".
std::string spanText(const Span& s) {
  return s.count == 0 ? "no tokens"
                      : "tokens " + std::to_string(s.first + 1) + " to " +
                            std::to_string(s.first + s.count);
}

}  // namespace

RecordedParseTree parseTreeOfFile(const char* path, const LanguageOptions& lang) {
  RecordedParseTree out;
  out.nodes.reset(new PTreeNodePool);
  CCTrivialActions grammar;
  std::unique_ptr<ParseTables> tables(grammar.createTables());
  SemanticValue result = 0;
  ParseSession session(lang, &result, globalStringTable(), path);
  // Fetched before session.lexer is replaced, because the error count is read from the real lexer
  // after the parse.
  const Lexer* lexer = static_cast<const Lexer*>(session.lexer);
  session.userAct = &grammar;
  session.tables = tables.get();
  selectParseTreeMode(session, grammar, *out.nodes);
  LexerInterface* leaves = session.lexer;
  session.lexer = new RecordingTokenSource(leaves, out.tokenLeaves);
  session.keep(leaves);
  out.parsed = runTopLevelParse(session);
  out.lexErrors = lexer->errors;
  if (out.parsed) out.root = reinterpret_cast<PTreeNode*>(result);
  return out;
}

std::string checkLeavesAreTheTokens(const PTreeNode* root,
                                    const std::vector<const PTreeNode*>& tokenLeaves) {
  std::unordered_map<const PTreeNode*, long> position;
  for (size_t i = 0; i < tokenLeaves.size(); i++) {
    if (!position.emplace(tokenLeaves[i], static_cast<long>(i)).second) {
      return "token " + std::to_string(i + 1) + " has the leaf of an earlier token";
    }
  }

  // The span of each node's own reading, computed children first on an explicit stack.
  std::unordered_map<const PTreeNode*, Span> spans;
  // Every alternative of `head` must have its span already; the loop below ensures it by finishing
  // a node's next alternative before the node.
  auto readingsAgree = [&spans](const PTreeNode* head) -> std::string {
    for (const PTreeNode* a = head->nextAlternative; a; a = a->nextAlternative) {
      if (spans[a] != spans[head]) {
        return std::string("the readings of ") + head->symbolName + " cover " +
               spanText(spans[head]) + " and " + spanText(spans[a]);
      }
    }
    return "";
  };

  std::vector<const PTreeNode*> pending{root};
  while (!pending.empty()) {
    const PTreeNode* node = pending.back();
    // A node shared by several parents can be pending more than once; its span is computed the
    // first time.
    if (spans.count(node)) {
      pending.pop_back();
      continue;
    }
    const size_t before = pending.size();
    for (int i = 0; i < node->childCount; i++) {
      if (!spans.count(node->children[i])) pending.push_back(node->children[i]);
    }
    if (node->nextAlternative && !spans.count(node->nextAlternative)) {
      pending.push_back(node->nextAlternative);
    }
    if (pending.size() != before) continue;

    Span span;
    if (node->childCount == 0) {
      const auto found = position.find(node);
      if (found != position.end()) span = {found->second, 1};
    }
    for (int i = 0; i < node->childCount; i++) {
      const PTreeNode* child = node->children[i];
      const std::string disagreement = readingsAgree(child);
      if (!disagreement.empty()) return disagreement;
      const Span& part = spans[child];
      if (part.count == 0) continue;
      // A span of first 2 and count 3 ends at index 4, so the next part that is not empty must
      // start at 5.
      if (span.count > 0 && part.first != span.first + span.count) {
        return std::string("below ") + node->symbolName + ", " + spanText(part) +
               " follow " + spanText(span);
      }
      if (span.count == 0) span.first = part.first;
      span.count += part.count;
    }
    spans[node] = span;
    pending.pop_back();
  }

  // The loop compares the alternatives of children only, which leaves out the root's.
  const std::string disagreement = readingsAgree(root);
  if (!disagreement.empty()) return disagreement;
  const Span all{0, static_cast<long>(tokenLeaves.size())};
  if (spans[root] != all) {
    return "the tree covers " + spanText(spans[root]) + " of " +
           std::to_string(tokenLeaves.size());
  }
  return "";
}

}  // namespace norba
