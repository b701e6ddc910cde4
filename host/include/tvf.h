// The host's data files: named variables holding host arrays. The stand-in
// stores a file as one JSON object whose keys are the variable names; the
// encoding of each array is given in docs/host-data-files.md.
//
// A file opened for writing is written whole when it is closed: the content
// goes to a temporary file beside the target, which replaces the target only
// when everything was written, so a failed write leaves no half file.
#ifndef DORVA_HOST_INCLUDE_TVF_H
#define DORVA_HOST_INCLUDE_TVF_H

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

struct TVFile;

// Mode "r" reads an existing file; "w" creates or replaces one. Null when the
// file cannot be opened, read or parsed, or the mode is unknown.
HOST_API TVFile* tvfOpen(const char* path, const char* mode);

// A new array holding the variable (the caller destroys it); null when the
// file has no such variable or its value cannot be decoded.
HOST_API qzArray* tvfGetVariable(TVFile* file, const char* name);

// Stores a copy of the array under the name; 0 on success, 1 otherwise.
HOST_API int tvfPutVariable(TVFile* file, const char* name, const qzArray* array);

// Stores under the name a 1 x count cell array whose element i is the array
// makeCell(i, context) gives (the call takes it over; null stands for an
// empty element), without holding the array or its text whole: each element
// is written and destroyed before the next is made. The file holds the same
// as after tvfPutVariable of the whole array. 0 on success, 1 otherwise.
HOST_API int tvfPutCellVariable(TVFile* file, const char* name, std::size_t count,
                                qzArray* (*makeCell)(std::size_t index, void* context), void* context);

// A table of texts handed to tvfPutTextTablesVariable: a name, named
// columns and rows of one text per column, read one row at a time.
struct tvfTextTable {
  const char* name;
  std::size_t columnCount;
  const char* const* columnNames;
  std::size_t rowCount;
  // Puts the next row's texts, one per column, into texts (room for
  // columnCount); each ends at its first NUL and stays valid until the next
  // call, and null stands for an empty element. Asked rowCount times, for
  // the rows in order.
  void (*nextRow)(void* context, const char** texts);
  void* context;
};

// Stores under the name a 1 x count cell array whose element i is the 1 x 1
// struct {"name": the table's name, "data": its rows as a 1 x rowCount struct
// array, the columns its fields and each value a 1 x n char row}. describe(i,
// context, table) fills in element i's table (false when it cannot), which
// stays valid until its rows are read; the tables are described and read in
// order, and no more than one row is held at a time. The file holds the
// same as after tvfPutCellVariable of those structs. 0 on success, 1
// otherwise (a table that cannot be described, or whose column names
// repeat); a text that is no UTF-8 fails the file at its close.
HOST_API int tvfPutTextTablesVariable(TVFile* file, const char* name, std::size_t count,
                                      bool (*describe)(std::size_t index, void* context, tvfTextTable* table),
                                      void* context);

// Writes (mode "w") and releases the file; 0 on success, 1 otherwise. A file
// on which tvfPutVariable failed is not written.
HOST_API int tvfClose(TVFile* file);

#endif  // DORVA_HOST_INCLUDE_TVF_H
