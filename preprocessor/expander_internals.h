// The parts of the two macro expanders, shared by their source files only: the expander's
// state and blocks, reading past blanks, argument collection (macro_arguments.cc), the "#" and
// "##" operators (macro_operators.cc), replacement, substitution and rescanning
// (macro_rescan.cc) and the pre-Standard expander (macro_prestd.cc). The rest of the
// preprocessor uses macro_expander.h.
#ifndef DORVA_PREPROCESSOR_EXPANDER_INTERNALS_H
#define DORVA_PREPROCESSOR_EXPANDER_INTERNALS_H

#include <cstddef>
#include <string>
#include <vector>

namespace quop {

struct InputFrame;
struct MacroDefinition;

// Subcodes of an annotation marker (kMarkAnnotation, macro_expander.h).
enum : unsigned char {
  kAnnotationCallStart = 1,      // two bytes of call number follow
  kAnnotationCallEnd = 2,        // with "-v", two bytes of call number follow
  kAnnotationArgumentStart = 3,  // call number and one byte of argument index plus one follow
  kAnnotationArgumentEnd = 4,    // with "-v", call number and index follow
};

// In parameterCount beside kVariadicBit: the variable parameter has a name of its own, so an
// empty variable argument keeps the comma before it.
constexpr int kNamedVariadicBit = 0x200;

// Sizes of the expander's blocks.
constexpr size_t kMacroBufferSize = 0x40000;   // expansion of one top-level call
constexpr size_t kArgumentAreaSize = 0x20000;  // the collected arguments of one call
constexpr size_t kCallTextSize = 0x20000;      // the text of one call as read
constexpr size_t kWorkBlockLimit = 0x40000;    // one prescan or substitution block
constexpr int kRescanStackSize = 64;           // Standard modes: nested rescans
constexpr int kPrestdReplacementLimit = 256;   // pre-Standard modes: replacements per expansion
constexpr int kBadArgumentList = -255;         // collect_args failed

// Where a call starts in the source, for tracing: a line and 0-based column of the current
// logical line, or the number of the argument name it came from (macro_call_trace.h). 0: unknown.
struct SourcePosition {
  long line = 0;
  int column = 0;
  int nameIndex = 0;
};

// One entry of the rescan stack: a macro whose replacement is being rescanned.
struct RescanEntry {
  MacroDefinition* def;  // null once "-@compat" has allowed it to expand again
  int flag;              // kTookFollowingText, or 0
};
// A call inside the entry's replacement took its arguments from the text after it.
constexpr int kTookFollowingText = 2;

struct ExpanderState {
  bool compatRecursion = false;  // "-@compat"
  bool annotating = false;       // macro-call tracing in this top-level expansion
  bool pragmaFound = false;      // a _Pragma operator was expanded
  int rescan_level = 0;          // Standard: top of rescanStack; pre-Standard: replacements made
  RescanEntry rescanStack[kRescanStackSize + 1];  // entries 1 to 64
};
extern ExpanderState expander;

// A block of kWorkBlockLimit bytes and a terminator for the substitution of one call. Blocks
// are leased in nesting order, one per depth of nested replacement, and kept until the run ends
// (releaseExpansionBlocks), so that a call costs no allocation of its own.
class WorkBlock {
 public:
  WorkBlock();
  ~WorkBlock();
  WorkBlock(const WorkBlock&) = delete;
  WorkBlock& operator=(const WorkBlock&) = delete;
  char* begin() const { return begin_; }
  char* limit() const { return begin_ + kWorkBlockLimit; }

 private:
  char* begin_;
};

// Writes into [pos, end); `full` is set by the first write that does not fit. The region must
// have room for a terminator at `end`.
struct TextWriter {
  char* pos;
  char* end;
  bool full = false;
  bool put(int c);
  bool append(const char* text, size_t length);
  bool append(const std::string& text) { return append(text.data(), text.size()); }
  void terminate() { *pos = '\0'; }
};

// The arguments of one call, as collected (Standard mode: each ends with kMarkRescanEnd), and
// the text of the call as read, for messages.
struct CallArguments {
  std::vector<std::string> values;
  std::string callText;
  int found = 0;  // arguments found in the call, before missing ones were supplied
};

// A piece of an argument's text: a token, or a blank or marker between tokens.
struct ArgumentPiece {
  std::string text;
  int type;  // token type, or 0 for blanks and markers
  bool isToken() const { return type != 0; }
  bool isAnnotation() const;
};

// What squeezeBlanks read, in the form needed to put it back or to keep it in an argument.
struct BlankRun {
  std::string earlier;   // read in frames or lines already left behind
  std::string current;   // read in the current frame and line (it can be stepped back over)
  bool space = false;    // a blank or newline was read
  bool separator = false;  // a token separator was read
  std::string markers;   // annotation markers read, in order
};

// Pieces of the Standard expander.
char* expand_std(MacroDefinition* def, char* out, char* outEnd, SourcePosition at);
char* replace(MacroDefinition* def, char* out, char* outEnd, MacroDefinition* enclosing,
              InputFrame* frameAtCall, SourcePosition at);
// Rescans `text` (a replacement of `def`, or an argument when `def` is null) into [out,
// outEnd); returns the end written, or null after an error.
char* rescan(MacroDefinition* def, const char* text, char* out, char* outEnd);
// True for an object-like macro whose replacement is a list of names that the expansion
// copies unchanged (see prescanPlainNames and rescanPlainNames); false for every macro when
// the speed shortcuts are off (speed_shortcuts.h).
bool isPlainObjectMacro(const MacroDefinition* def);
// The prescan of such a macro: its replacement appended to `out` as prescan would give it.
void prescanPlainNames(MacroDefinition* def, std::string& out);
// The rescan of the prescanned text of such a macro when no name in it is a macro: the text
// is copied to `out`; the end written, or null when the full rescan is needed.
char* rescanPlainNames(MacroDefinition* def, const std::string& text, char* out, char* outEnd);
// Resolves "#" and "##" of `def`'s replacement into `out`; false after an error.
bool prescan(MacroDefinition* def, const CallArguments* args, std::string& out);
// For "__LINE__" and "__FILE__": refreshes the text; returns the definition to use.
MacroDefinition* specialMacroText(MacroDefinition* def);

// Pieces of the pre-Standard expander.
char* expand_prestd(MacroDefinition* def, char* out, char* outEnd);

// Argument collection (both expanders). Returns the number of arguments found, or
// kBadArgumentList; missing ones are supplied empty.
int collect_args(MacroDefinition* def, CallArguments& args, int callNumber);
// Reads white space and annotation markers and returns the first other character, or 0 when
// the search ends at the end of the input or (by the mode's rules) at the end of a frame.
int squeezeBlanks(BlankRun& run);
// Looks past blanks for "(": true with the "(" left to be read; otherwise what was read is put
// back. `warnName` names the macro for the pre-Standard missing-argument warning, or null.
bool lookPastForParen(const char* warnName);
// The number of arguments a call of `def` takes.
int expectedArgumentCount(const MacroDefinition* def);
bool isFunctionLike(const MacroDefinition* def);

// Scans the token that starts with `c` and appends it; returns its type. A name is also left in
// `identifier` (token_scanner.h).
int scanTokenInto(int c, std::string& out);
int scanTokenInto(int c, TextWriter& out);

// Input helpers.
// Puts `text` back in front of the read position of the top frame.
void insertIntoInput(const std::string& text);
// Empties and pops every macro or string frame above the nearest file frame.
void discardMacroFrames();

// Messages.
// Adds the macro to the list printed with diagnostics unless it is the current macro.
void noteMacroForMessage(const MacroDefinition* def);
// "Buffer overflow expanding macro ..." (an error).
void reportExpansionOverflow(const char* text);
// Debug switch "expand": a dump of `text` titled `title`.
void debugExpand(const char* title, const char* text);

// Identifiers as scanned: the name after a kMarkSource mark (and its number when tracing).
const char* nameAfterSourceMark(const char* scanned);
// Bytes of number that follow kMarkSource in the current context (2 while tracing outside
// directives, else 0).
int sourceMarkNumberBytes();
// Length of an annotation marker with this subcode, kMarkAnnotation included.
int annotationSize(int subcode);
// Length of the annotation marker that starts at `p`, cut at the end of the text.
int annotationLength(const char* p);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_EXPANDER_INTERNALS_H
