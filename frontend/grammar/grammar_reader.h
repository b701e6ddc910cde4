// Reads a grammar description file (the format is described at the top of cc.grammar)
// into a Grammar, checking what a transcription can get wrong: numbering without gaps,
// left-hand sides in order, known symbol names, ranks forming a permutation and ranking
// every unit rule's right-hand nonterminal below its left-hand one.
#ifndef NORBA_GRAMMAR_GRAMMAR_READER_H
#define NORBA_GRAMMAR_GRAMMAR_READER_H

#include <istream>
#include <string>

#include "frontend/grammar/grammar.h"

namespace norba {
namespace grammar {

// Reads the whole description from `in`; `fileName` is used in messages only.
// Throws GrammarError at the first fault.
Grammar readGrammar(std::istream& in, const std::string& fileName);

}  // namespace grammar
}  // namespace norba

#endif
