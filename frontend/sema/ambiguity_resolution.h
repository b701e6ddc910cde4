// Ambiguity resolution: the parser keeps every reading of an ambiguous
// construct as a chain of alternative nodes linked through their `ambiguity`
// fields; the type checker checks each reading in isolation and keeps the
// one whose check produced no disambiguating message. `resolveAmbiguity` is
// that decision for every node family; `Statement::tcheck` (which settles
// declaration-or-expression statements) and the implicit-int resolutions are
// in ambiguity_resolution.cc. The environment's message guard is in env.h.
#ifndef NORBA_FRONTEND_SEMA_AMBIGUITY_RESOLUTION_H
#define NORBA_FRONTEND_SEMA_AMBIGUITY_RESOLUTION_H

#include <memory>
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"

namespace norba {

class TypeIdTcheck;

// How an alternative is named in the "disamb" trace.
template <class Node>
const char* alternativeName(const Node* alt) {
  return alt->kindText();
}
inline const char* alternativeName(const Declarator* alt) {
  return alt->init ? "Declarator with initializer" : "Declarator without initializer";
}
inline const char* alternativeName(const ArgExpression*) { return "ArgExpression"; }

// One message list per alternative; three need no allocation.
class AlternativeMessages {
 public:
  explicit AlternativeMessages(int count)
      : heap(count > kInline ? new ErrorList[count] : nullptr),
        lists(heap ? heap.get() : inlineLists) {}
  AlternativeMessages(const AlternativeMessages&) = delete;
  AlternativeMessages& operator=(const AlternativeMessages&) = delete;

  ErrorList& operator[](int i) { return lists[i]; }

 private:
  static constexpr int kInline = 3;
  ErrorList inlineLists[kInline];
  std::unique_ptr<ErrorList[]> heap;
  ErrorList* lists;
};

// Chooses the reading of the chain from `first` that stays in the tree and
// returns it with its `ambiguity` cleared; the other readings stay allocated.
// `checkOne(alt, extraCopy)` checks one alternative; each gets its own copy
// of `extra`, and the copy of the (last) good one is written back. With
// `firstWins` the alternatives are in order of preference and the first good
// one ends the search. One good alternative keeps its messages; none keeps
// the first, with every alternative's messages between marker messages;
// several keep the first and report that more than one succeeds. Exceptions
// of a check pass through.
template <class Node, class Extra, class CheckOne>
Node* resolveAmbiguity(Node* first, Env& env, const char* label, bool firstWins, Extra& extra,
                       CheckOne checkOne) {
  const SourceLocation loc = env.currentLocation();
  int count = 0;
  for (Node* alt = first; alt; alt = alt->ambiguity) count++;
  traceStream("disamb") << locationText(loc) << ": ambiguous " << label << " with " << count
                        << " alternatives" << std::endl;

  AlternativeMessages messages(count);
  const Extra origExtra = extra;
  int numOk = 0;
  Node* lastOk = nullptr;
  int lastOkIndex = -1;
  {
    DisambiguationErrorGuard guard(env);
    int i = 0;
    for (Node* alt = first; alt; alt = alt->ambiguity, i++) {
      const int before = env.getChangeCount();
      traceStream("disamb") << locationText(loc) << ": considering " << alternativeName(alt)
                            << std::endl;
      Extra altExtra = origExtra;
      checkOne(alt, altExtra);
      messages[i].takeMessages(env.errors);
      if (messages[i].hasDisambErrors()) {
        if (env.getChangeCount() != before) {
          messages[i].addError(
              new ErrorRecord(loc, "a rejected alternative modified this environment", EF_NONE));
        }
        continue;
      }
      numOk++;
      lastOk = alt;
      lastOkIndex = i;
      extra = altExtra;
      if (firstWins) break;
    }
  }

  Node* kept = first;
  std::ostream& trace = traceStream("disamb");
  trace << locationText(loc) << ": ambiguous " << label;
  if (numOk == 0) {
    trace << ": all bad" << std::endl;
    env.addError(new ErrorRecord(loc, "---- BEGIN: messages from an ambiguity ----", EF_NONE));
    for (int j = 0; j < count; j++) {
      if (j > 0) {
        env.addError(
            new ErrorRecord(loc, "---- SEPARATOR: messages from an ambiguity ----", EF_NONE));
      }
      env.takeMessages(messages[j]);
    }
    env.addError(new ErrorRecord(loc, "---- END: messages from an ambiguity ----", EF_NONE));
  } else if (numOk == 1) {
    trace << ": selected " << alternativeName(lastOk) << std::endl;
    env.takeMessages(messages[lastOkIndex]);
    kept = lastOk;
  } else {
    trace << ": multiple good!" << std::endl;
    env.error("more than one ambiguous alternative succeeds", EF_DISAMBIGUATING);
  }
  kept->ambiguity = nullptr;
  return kept;
}

// The statement instance of the implicit-int resolution: when some
// alternative is a declaration with an omitted type specifier, the chain
// narrowed by whether the declared name is a typedef (a single node, or a
// shorter chain); null when none is.
Statement* resolveImplicitIntAmbiguity(Env& env, Statement* first);
// The same over the alternatives of a type-id.
ASTTypeId* resolveImplicitIntAmbiguity(Env& env, ASTTypeId* first);

// Settles a type-id chain through the implicit-int resolution and checks the
// type-id that remains; returns it.
ASTTypeId* resolveAndCheckTypeId(Env& env, ASTTypeId* typeId, TypeIdTcheck& tc);

// Checks a type-id that may have alternatives (the way conditions, handlers,
// casts and parameter lists check theirs); returns the one that stays.
ASTTypeId* tcheckTypeId(Env& env, ASTTypeId* typeId, TypeIdTcheck& tc);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_AMBIGUITY_RESOLUTION_H
