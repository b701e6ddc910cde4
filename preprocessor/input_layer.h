// The input side of the preprocessor: the stack of input frames (files, and macro or string
// texts pushed on top of them), logical lines (splices, trigraphs, digraphs, comments) and the
// character reader used by the token scanner (token_scanner.h). Output is in output_streams.h.
#ifndef DORVA_PREPROCESSOR_INPUT_LAYER_H
#define DORVA_PREPROCESSOR_INPUT_LAYER_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "preprocessor/output_streams.h"

namespace quop {

// One entry of the input stack; run.currentInput is the top. A frame owns its buffer, its
// name copy and its source directory; `name`, `fullPath` and `includeDir` point at texts that
// outlive the frame (the file-name registry, include_files.h).
struct InputFrame {
  char* bptr;                   // next character to read in `buffer`
  int32_t savedLine;            // this file's line when a frame was pushed on top of it
  std::FILE* file;              // null for a macro or string frame
  int64_t reopenOffset;         // non-zero: reopen the file at this offset when it is the top again
  InputFrame* parent;
  int initialCondition;         // conditional-stack top when the frame was pushed
  int byIncludeOption;          // included by a command-line option
  const char* includeDir;       // include-directory entry the file was found in
  char* sourceDir;              // owned, or null
  const char* name;             // file name as written, or the macro name
  const char* fullPath;         // path used in diagnostics and line directives
  char* nameCopy;               // owned copy of `name`, or null
  char* buffer;                 // owned line buffer
  char* lineDirectiveName;      // owned name set by #line, or null: then `name` is used
  PutCharFunction savedPutChar;
  PutStringFunction savedPutString;
  PrintFunction savedPrint;
};

inline bool isFileFrame(const InputFrame* frame) { return frame != nullptr && frame->file != nullptr; }
// The innermost file frame at or below `frame`, or null.
InputFrame* nearestFileFrame(InputFrame* frame);

// Reading characters.
int get_ch();          // next character as an unsigned byte value; 0 when all input is exhausted
void unget_ch();       // steps back one character
int skipBlanks();      // first character that is not a blank or tab
void skipLine();       // discards the rest of the current line

// Logical lines of the top file frame.
char* readLogicalLine(bool inComment);  // the next logical line or null at end of file
char* cleanNextLine();                  // reads and cleans the next line; null at end of file
int convertTrigraphs(char* line);       // rewrites in place; returns the number converted
int convertDigraphs(char* line);
char* joinNextLine(bool deleteSplice);  // appends the next line; null at end of file
// The physical line of a position in the logical line that the top file frame's buffer holds
// before it is cleaned; the current line when no line was read.
int32_t physicalLineAt(const char* position);

// Where the tokens of the line that cleanNextLine produced last are in the source. A comment
// that spans physical lines (by newlines or splices) cuts the line into segments; a segment's
// tokens are on the physical line where the segment ends, so a segment spliced over several
// lines has its tokens on its last one, as a line without such a comment has. A line whose
// comments went to the output ahead of its tokens is tracked too, so that its tokens are put
// back on their line.
struct CleanedLineOrigin {
  struct Segment {
    long column;   // where the segment starts in the cleaned line
    int32_t line;  // the physical line of its tokens
  };
  const InputFrame* frame = nullptr;  // the file frame whose buffer holds the line
  unsigned long serial = 0;           // counts the lines cleaned
  unsigned long keptComments = 0;     // counts the comments written to the output
  bool lineCommentLast = false;       // the last of them is a "//" comment, written without newline
  bool tracked = false;               // a comment spans lines or went to the output
  // The rest is set only for a tracked line.
  int32_t firstLine = 0;              // the physical line where the line starts
  bool outOfSyncBefore = false;       // the output was out of step before the line was read
  bool commentsWritten = false;       // its comments went to the output ahead of its tokens
  std::vector<Segment> segments;      // in column order

  // The physical line of the token at `column` of the cleaned line.
  int32_t lineAt(long column) const;
};
extern CleanedLineOrigin cleanedLineOrigin;

// Frames. pushInputFrame makes a frame with a buffer of `bufferSize` bytes and makes it the
// top; pushText pushes a string frame holding a copy of `text` (empty when null).
InputFrame* pushInputFrame(const char* name, char* sourceDir, const char* fullPath,
                           size_t bufferSize, bool byIncludeOption);
void pushText(const char* text, const char* name);
// Pops the top frame when it is a macro or string frame.
void discardTopTextFrame();
// What pushing a text frame named `name` and discarding it after reading leaves behind, for
// a text that is taken without being read.
void passOverText(const char* name);
// Frees every frame left on the stack and closes their files except the main input.
void releaseInputStack();

// Clears the layer's flags, the spliced-line records and the expanding-macro list.
void resetInputLayer();

// Layer state.
extern int inToken;           // while set, get_ch and unget_ch only move the read position
extern int inString;          // a quotation is being scanned by the line cleaner (pre-Standard)
extern int squeezeNextSpace;  // pre-Standard: drop the next line's leading blank

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_INPUT_LAYER_H
