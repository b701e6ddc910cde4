/*
 * Formats diagnostics and keeps them in a list that owns its records, with the newest at the
 * front. Text output reverses that order so messages read oldest first. Merging moves records
 * between lists, and whichever list holds a record last deletes it.
 */
#include "frontend/sema/error_list.h"

#include <ostream>

#include "frontend/base/text_utils.h"
#include "frontend/base/trace.h"

namespace norba {

FeString ErrorRecord::toString() const {
  FeStringBuilder sb(locationText(loc).c_str());
  // Tested first, so a record carrying both flags prints as a plain warning.
  if (flags & EF_WARNING) {
    sb << ": warning: ";
  } else if (flags & EF_ERROR_AS_WARNING) {
    sb << ": warning(error): ";
  } else {
    sb << ": error: ";
  }
  sb << msg;
  // If the location or message spans lines, the context gets its own trimmed line; otherwise it
  // follows the message directly, with no separator added.
  if (!contextText.isEmpty() && FeString(sb.c_str()).contains('\n')) {
    sb << '\n' << trimWhitespace(contextText.c_str());
  } else {
    sb << contextText;
  }
  return sb.str();
}

ErrorList::~ErrorList() { deleteAll(); }

void ErrorList::addError(ErrorRecord* record) { list.prepend(record); }

void ErrorList::appendError(ErrorRecord* record) { list.append(record); }

// Treats other's messages as newer. With 5, 4 here and 9, 8 there, other becomes 9, 8, 5, 4 and
// all of it moves back here. This relies on concat emptying its argument.
void ErrorList::takeMessages(ErrorList& other) {
  if (&other == this) return;
  other.list.concat(list);
  list.concat(other.list);
}

void ErrorList::takeMessagesAsOlder(ErrorList& other) {
  if (&other == this) return;
  list.concat(other.list);
}

void ErrorList::markAllAsWarnings() {
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    static_cast<ErrorRecord*>(it.data())->flags |= EF_WARNING;
  }
}

void ErrorList::filter(bool (*keep)(ErrorRecord* record)) {
  PtrListMutator m(list);
  while (!m.isDone()) {
    ErrorRecord* record = static_cast<ErrorRecord*>(m.data());
    if (keep(record)) {
      m.adv();
    } else {
      // remove already moves the mutator to the following record, so only the keep branch
      // advances.
      delete static_cast<ErrorRecord*>(m.remove());
    }
  }
}

void ErrorList::deleteAll() {
  while (list.isNotEmpty()) delete static_cast<ErrorRecord*>(list.removeFirst());
}

int ErrorList::numWarnings() const {
  int ct = 0;
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    if (static_cast<ErrorRecord*>(it.data())->isWarning()) ct++;
  }
  return ct;
}

bool ErrorList::hasDisambErrors() const {
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    if (static_cast<ErrorRecord*>(it.data())->disambiguates()) return true;
  }
  return false;
}

// The list still owns the returned record; null means it is empty.
const ErrorRecord* ErrorList::newest() const {
  return list.isEmpty() ? nullptr : static_cast<const ErrorRecord*>(list.first());
}

FeString ErrorList::printText() const {
  // Walk oldest first: collect the records in reverse without touching the
  // list itself.
  PtrList oldestFirst;
  for (PtrListIter it(list); !it.isDone(); it.adv()) oldestFirst.prepend(it.data());
  // Hides warnings from the text only; they stay in the list and in numWarnings.
  const bool hideWarnings = isTracing("nowarn");
  FeStringBuilder sb;
  for (PtrListIter it(oldestFirst); !it.isDone(); it.adv()) {
    const ErrorRecord* record = static_cast<const ErrorRecord*>(it.data());
    if (hideWarnings && record->isWarning()) continue;
    sb << record->toString() << '\n';
  }
  return sb.str();
}

void ErrorList::print(std::ostream& out) const { out << printText(); }

}  // namespace norba
