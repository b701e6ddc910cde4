// The vocabulary of name lookup shared by scopes (scope.h) and the
// environment: the lookup flags with their texts, the filter every candidate
// passes, and FoundVariableSet, the set of variables a lookup finds.
#ifndef NORBA_FRONTEND_SEMA_LOOKUP_SET_H
#define NORBA_FRONTEND_SEMA_LOOKUP_SET_H

#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"

namespace norba {

class Variable;

enum LookupFlags : unsigned {
  LF_NONE = 0,
  LF_INNER_ONLY = 0x1,          // innermost scope only; no using-directives
  LF_ONLY_TYPES = 0x2,          // typedef variables only
  LF_TYPENAME = 0x4,            // a type is asked for
  LF_SKIP_CLASSES = 0x8,        // skip class scopes on the stack
  LF_ONLY_NAMESPACES = 0x10,    // namespace variables only
  LF_TYPES_NAMESPACES = 0x20,   // typedef or namespace variables only
  LF_QUALIFIED = 0x40,          // behind a qualifier
  LF_TEMPL_PRIMARY = 0x80,      // the template itself
  LF_FUNCTION_NAME = 0x100,     // the name of a called function
  LF_DECLARATOR = 0x200,        // a declarator's name
  LF_SELFNAME = 0x400,          // accept a class's own name inside it
  LF_DEPENDENT = 0x800,
  LF_TEMPL_PARAM = 0x1000,      // template parameters only
  LF_SUPPRESS_ERROR = 0x2000,   // a failed qualifier lookup reports nothing
  LF_SUPPRESS_NONEXIST = 0x4000,
  LF_IGNORE_USING = 0x8000,     // do not search using-directive edges
  LF_NO_IMPL_THIS = 0x10000,
  LF_LOOKUP_SET = 0x20000,      // collect every result in the set
  LF_QUERY_TAGS = 0x40000,      // search the tag table only
  LF_NO_DENOTED_SCOPE = 0x80000,
  LF_EXPECTING_TYPE = 0x100000,
  LF_EXPLICIT_INST = 0x200000,
  LF_ALL_FLAGS = 0x3FFFFF,
};
constexpr int NUM_LOOKUPFLAGS = 22;

typedef unsigned LookupFlagSet;

// The names of the set flags, each followed by one blank.
FeString lookupFlagsText(LookupFlagSet flags);

// The candidate when it passes the flags, else null (null stays null).
Variable* filterVariable(Variable* v, LookupFlagSet flags);

// Variables found by a lookup, newest first; two entries are the same when
// they are the same entity. Holds the variables without owning them. Most
// lookups find one or two entries, which live in the set itself.
class FoundVariableSet {
 public:
  FoundVariableSet() = default;
  FoundVariableSet(const FoundVariableSet& other) { assign(other); }
  FoundVariableSet& operator=(const FoundVariableSet& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~FoundVariableSet() {
    if (items != inlineItems) delete[] items;
  }

  void add(Variable* v);
  void addIf(Variable* v, LookupFlagSet flags);
  // Every member of the variable's overload set, or the variable.
  void addExpanded(Variable* v);
  void addExpandedIf(Variable* v, LookupFlagSet flags);
  // Leaves only the earliest added entry.
  void keepOnlyOne();
  // Leaves only templates; a class's own name inside an instantiation stands
  // for its primary template.
  void keepOnlyTemplates();
  void clear() { used = 0; }

  bool isEmpty() const { return used == 0; }
  bool isNotEmpty() const { return used != 0; }
  int count() const { return used; }
  bool contains(const Variable* v) const;
  // The newest entry; the set must not be empty.
  Variable* first() const { return used ? items[used - 1] : firstOfEmpty(); }
  // Entry `i`, counted from the newest (0) to the earliest (count() - 1).
  Variable* nth(int i) const { return items[used - 1 - i]; }
  // Appends the entries to `out`, newest first.
  void appendTo(PtrList& out) const;

  // "  <location>: <variable>\n" per entry; qualified names unless all
  // entries share one scope.
  FeString text() const;

 private:
  static constexpr int kInlineCapacity = 4;

  // Oldest first, so adding appends.
  Variable* inlineItems[kInlineCapacity];
  Variable** items = inlineItems;
  int used = 0;
  int capacity = kInlineCapacity;

  void push(Variable* v);
  // Fails: an empty set has no first entry.
  [[noreturn]] static Variable* firstOfEmpty();
  void assign(const FoundVariableSet& other);
};

// Walks a FoundVariableSet newest first. The set must not change meanwhile.
class FoundVariableIter {
 public:
  explicit FoundVariableIter(const FoundVariableSet& s) : set(s), index(0) {}
  bool isDone() const { return index >= set.count(); }
  void adv() { index++; }
  Variable* data() const { return set.nth(index); }

 private:
  const FoundVariableSet& set;
  int index;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_LOOKUP_SET_H
