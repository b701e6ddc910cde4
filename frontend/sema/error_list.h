// The type checker's diagnostics: ErrorRecord (location, message, flags and
// the context of template instantiations in progress) and ErrorList, which
// keeps owned records newest first and prints them oldest first. The
// environment is an ErrorList; ambiguity resolution moves records between
// private lists.
#ifndef NORBA_FRONTEND_SEMA_ERROR_LIST_H
#define NORBA_FRONTEND_SEMA_ERROR_LIST_H

#include <iosfwd>

#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/source_location.h"

namespace norba {

enum ErrorFlags : unsigned {
  EF_NONE = 0,              // a plain error
  EF_WARNING = 1,           // a warning
  EF_UNCONDITIONAL = 2,     // kept where the environment drops plain errors
  EF_DISAMBIGUATING = 4,    // proves an ambiguous alternative wrong
  EF_ERROR_AS_WARNING = 8,  // an error printed and counted as a warning
};

class ErrorRecord {
 public:
  ErrorRecord(SourceLocation loc, const FeString& msg, unsigned flags = EF_NONE)
      : loc(loc), msg(msg), flags(flags) {}
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;

  bool isWarning() const { return (flags & (EF_WARNING | EF_ERROR_AS_WARNING)) != 0; }
  bool disambiguates() const { return (flags & EF_DISAMBIGUATING) != 0; }
  // "<location>: error: <message>" and the context (see error_list.cc).
  FeString toString() const;

  SourceLocation loc;
  FeString msg;
  unsigned flags;
  FeString contextText;
};

class ErrorList {
 public:
  ErrorList() = default;
  ErrorList(const ErrorList&) = delete;
  ErrorList& operator=(const ErrorList&) = delete;
  // Deletes every record.
  virtual ~ErrorList();

  // Takes ownership of the record and makes it the newest.
  virtual void addError(ErrorRecord* record);
  // Takes ownership of the record and makes it the oldest.
  void appendError(ErrorRecord* record);

  // Moves every record of `other` in front of this list's (as newer), in
  // their order; `other` is left empty.
  void takeMessages(ErrorList& other);
  // Moves every record of `other` behind this list's (as older).
  void takeMessagesAsOlder(ErrorList& other);

  void markAllAsWarnings();
  // Keeps the records for which `keep` is true, deleting the others.
  void filter(bool (*keep)(ErrorRecord* record));
  void deleteAll();

  int count() const { return list.count(); }
  int numWarnings() const;
  int numErrors() const { return count() - numWarnings(); }
  bool hasDisambErrors() const;
  bool isEmpty() const { return list.isEmpty(); }
  // The newest record, or null.
  const ErrorRecord* newest() const;

  // Each record's text and a newline, oldest first; warnings left out while
  // the trace switch "nowarn" is on.
  FeString printText() const;
  void print(std::ostream& out) const;

 private:
  PtrList list;  // ErrorRecord*, owned, newest first
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ERROR_LIST_H
