/*
 * Turns the front end's enumeration codes and flag words into texts and properties, and operator
 * codes into overloadable operators. A code is the index into a constant table, so each table
 * follows the order of its enumeration in cc_flags.h and the two have to change together.
 * Accessors check the code before they index. Flag words go through bitmapText instead, which
 * pairs bit i with entry i of a name table. There is no mutable state, so calls may come in any
 * order.
 */
#include "frontend/ast/cc_flags.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_flags";

// The explicit bound makes a surplus entry a compile error, but a missing one compiles and leaves
// a zero-initialized element at the end, here a null pointer. The other tables sized by a NUM_
// constant behave alike.
const char* const typeIntrNames[NUM_TYPEINTRS] = {"struct", "class", "union", "enum"};

// Entry i names bit 10 + i. Bit 13 is "owner" here but "wchar_t" in modifierNames, so a cv word
// must not be printed through the modifier table.
const char* const cvFlagNames[] = {"const", "volatile", "restrict", "owner"};
constexpr int kCvShift = 10;

const char* const modifierNames[NUM_MODIFIERS] = {
    "auto",     "register", "static", "extern",   "mutable", "inline", "virtual",
    "explicit", "friend",   "typedef", "const",   "volatile", "restrict", "wchar_t",
    "bool",     "short",    "int",    "long",     "signed",  "unsigned", "float",
    "double",   "void",     "long long", "char",
};

constexpr SimpleTypeFlags kInt = STF_INTEGER;
constexpr SimpleTypeFlags kPromInt = STF_INTEGER | STF_PROM;

// Indexed by SimpleTypeId. STF_PROM marks types that promotion leaves unchanged, so short int,
// bool and float lack it while int and double have it. Entries from "..." on have size 0 and no
// flags, so flag tests answer no for them.
const SimpleTypeInfo simpleTypeInfos[NUM_SIMPLE_TYPES] = {
    {"char", 1, kInt},
    {"unsigned char", 1, kInt},
    {"signed char", 1, kInt},
    {"bool", 4, kInt},
    {"int", 4, kPromInt},
    {"unsigned int", 4, kPromInt},
    {"long int", 4, kPromInt},
    {"unsigned long int", 4, kPromInt},
    {"long long int", 8, kPromInt},
    {"unsigned long long int", 8, kPromInt},
    {"short int", 2, kInt},
    {"unsigned short int", 2, kInt},
    {"wchar_t", 2, kInt},
    {"float", 4, STF_FLOAT},
    {"double", 8, STF_FLOAT | STF_PROM},
    {"long double", 10, STF_FLOAT},
    {"void", 1, STF_NONE},
    {"...", 0, STF_NONE},
    {"/*cdtor*/", 0, STF_NONE},
    {"<error>", 0, STF_NONE},
    {"<dependent>", 0, STF_NONE},
    {"<implicit-int>", 0, STF_NONE},
    {"<notfound>", 0, STF_NONE},
    {"<prom_int>", 0, STF_NONE},
    {"<prom_arith>", 0, STF_NONE},
    {"<integral>", 0, STF_NONE},
    {"<arith>", 0, STF_NONE},
    {"<arith_nobool>", 0, STF_NONE},
    {"<any_obj>", 0, STF_NONE},
    {"<non_void>", 0, STF_NONE},
    {"<any_type>", 0, STF_NONE},
    {"<pret_strip_ref>", 0, STF_NONE},
    {"<pret_ptm>", 0, STF_NONE},
    {"<pret_arith_conv>", 0, STF_NONE},
    {"<pret_first>", 0, STF_NONE},
    {"<pret_first_ptr2ref>", 0, STF_NONE},
    {"<pret_second>", 0, STF_NONE},
    {"<pret_second_ptr2ref>", 0, STF_NONE},
};

const char* const unaryOpNames[NUM_UNARYOPS] = {"+", "-", "!", "~"};
const OverloadableOp unaryOpMap[NUM_UNARYOPS] = {OP_PLUS, OP_MINUS, OP_NOT, OP_BITNOT};

const char* const effectOpNames[NUM_EFFECTOPS] = {
    "++/*postfix*/", "--/*postfix*/", "++/*prefix*/", "--/*prefix*/"};
// Postfix and prefix forms map to the same operator, so the result no longer tells them apart;
// isPostfixEffect needs the EffectOp itself.
const OverloadableOp effectOpMap[NUM_EFFECTOPS] = {OP_PLUSPLUS, OP_MINUSMINUS, OP_PLUSPLUS,
                                                   OP_MINUSMINUS};

// Each binary operator's text and the overloadable operators of its plain
// and compound-assignment forms.
struct BinaryOpRow {
  const char* text;
  OverloadableOp plain;
  OverloadableOp assignment;
};

// Rows follow BinaryOp order. BAD_ENTRY means that the form has no overloadable operator: "<" has
// no compound assignment, and "=" has only the assignment form, so BIN_ASSIGN maps to OP_ASSIGN
// just when isAssignment is set.
const BinaryOpRow binaryOps[NUM_BINARYOPS] = {
    {"==", OP_EQUAL, BAD_ENTRY},
    {"!=", OP_NOTEQUAL, BAD_ENTRY},
    {"<", OP_LESS, BAD_ENTRY},
    {">", OP_GREATER, BAD_ENTRY},
    {"<=", OP_LESSEQ, BAD_ENTRY},
    {">=", OP_GREATEREQ, BAD_ENTRY},
    {"*", OP_STAR, OP_MULTEQ},
    {"/", OP_DIV, OP_DIVEQ},
    {"%", OP_MOD, OP_MODEQ},
    {"+", OP_PLUS, OP_PLUSEQ},
    {"-", OP_MINUS, OP_MINUSEQ},
    {"<<", OP_LSHIFT, OP_LSHIFTEQ},
    {">>", OP_RSHIFT, OP_RSHIFTEQ},
    {"&", OP_AMPERSAND, OP_BITANDEQ},
    {"^", OP_BITXOR, OP_BITXOREQ},
    {"|", OP_BITOR, OP_BITOREQ},
    {"&&", OP_AND, BAD_ENTRY},
    {"||", OP_OR, BAD_ENTRY},
    {",", OP_COMMA, BAD_ENTRY},
    {"<?", OP_MINIMUM, BAD_ENTRY},
    {">?", OP_MAXIMUM, BAD_ENTRY},
    {"[]", OP_BRACKETS, BAD_ENTRY},
    {"=", BAD_ENTRY, OP_ASSIGN},
    {".*", BAD_ENTRY, BAD_ENTRY},
    {"->*", OP_ARROW_STAR, BAD_ENTRY},
    {"==>", BAD_ENTRY, BAD_ENTRY},
    {"<==>", BAD_ENTRY, BAD_ENTRY},
};

const char* const castKeywordNames[NUM_CAST_KEYWORDS] = {"dynamic_cast", "static_cast",
                                                         "reinterpret_cast", "const_cast"};

const char* const overloadableOpNames[NUM_OVERLOADABLE_OPS] = {
    "!",  "~",  "++", "--", "+",  "-",  "*",  "&",   "/",  "%",  "<<", ">>", "^",  "|",
    "=",  "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "^=", "|=", "==", "!=", "<",
    ">",  "<=", ">=", "&&", "||", "->", "->*", "[]",  "()", ",",  "?:", "<?", ">?",
};

template <class Code>
bool validCode(Code op, int count) {
  // The cast folds two tests into one: a negative code becomes a huge unsigned value and fails the
  // comparison like one that is too large.
  return (unsigned)op < (unsigned)count;
}

}  // namespace

// Runs parallel to overloadableOpNames, so a new operator needs an entry at the same position in
// both. Users index this array directly, without a range check.
const char* const operatorFunctionName[NUM_OVERLOADABLE_OPS] = {
    "operator!",   "operator~",   "operator++",  "operator--",  "operator+",
    "operator-",   "operator*",   "operator&",   "operator/",   "operator%",
    "operator<<",  "operator>>",  "operator^",   "operator|",   "operator=",
    "operator+=",  "operator-=",  "operator*=",  "operator/=",  "operator%=",
    "operator<<=", "operator>>=", "operator&=",  "operator^=",  "operator|=",
    "operator==",  "operator!=",  "operator<",   "operator>",   "operator<=",
    "operator>=",  "operator&&",  "operator||",  "operator->",  "operator->*",
    "operator[]",  "operator()",  "operator,",   "operator?",   "operator<?",
    "operator>?",
};

const char* typeIntrName(TypeIntr index) {
  xassert((unsigned)index < NUM_TYPEINTRS);
  return typeIntrNames[index];
}

// Set bits at position count and above are dropped silently. The shift requires count to be at
// most 32.
FeString bitmapText(std::uint32_t flags, const char* const* names, int count) {
  FeStringBuilder text;
  for (int bit = 0; bit < count; bit++) {
    if ((flags & (std::uint32_t{1} << bit)) == 0) continue;
    if (text.length() > 0) text << " ";
    text << names[bit];
  }
  return text.str();
}

FeString cvFlagsText(CvQualifiers cv) {
  // The shift moves bit 10 to entry 0: CV_CONST | CV_RESTRICT is 0x1400, which becomes 5, that is
  // bits 0 and 2, and gives "const restrict".
  return bitmapText(cv >> kCvShift, cvFlagNames, sizeof(cvFlagNames) / sizeof(cvFlagNames[0]));
}

FeString modifierFlagsText(ModifierSet flags) {
  return bitmapText(flags, modifierNames, NUM_MODIFIERS);
}

bool isValidSimpleTypeId(SimpleTypeId id) { return (unsigned)id < NUM_SIMPLE_TYPES; }

const SimpleTypeInfo& simpleTypeInfo(SimpleTypeId id) {
  if (!isValidSimpleTypeId(id)) failAssertion("isValid(id)", kAssertSource, __LINE__);
  return simpleTypeInfos[id];
}

const char* simpleTypeName(SimpleTypeId id) { return simpleTypeInfo(id).name; }

std::int32_t simpleTypeReprSize(SimpleTypeId id) { return simpleTypeInfo(id).reprSize; }

// True for bool and wchar_t too, but false for placeholders such as ST_INTEGRAL, whose entries
// have no flags. An invalid id fails in simpleTypeInfo.
bool isIntegerSimpleType(SimpleTypeId id) {
  return (simpleTypeInfo(id).flags & STF_INTEGER) != 0;
}

const char* unaryOpName(UnaryOp index) {
  xassert((unsigned)index < NUM_UNARYOPS);
  return unaryOpNames[index];
}

const char* effectOpName(EffectOp index) {
  xassert((unsigned)index < NUM_EFFECTOPS);
  return effectOpNames[index];
}

bool isPostfixEffect(EffectOp op) { return op == EFF_POSTINC || op == EFF_POSTDEC; }

const char* binaryOpName(BinaryOp index) {
  xassert((unsigned)index < NUM_BINARYOPS);
  return binaryOps[index].text;
}

bool isLogicalConnective(BinaryOp op) {
  return op == BIN_AND || op == BIN_OR || op == BIN_IMPLIES || op == BIN_EQUIVALENT;
}

// Relies on the enumeration order: BIN_EQUAL to BIN_GREATEREQ are codes 0 to 5, and BIN_LESS,
// where isInequalityOp starts, is 2. An enumerator inserted between them would pass these tests as
// well.
bool isRelationalOp(BinaryOp op) { return BIN_EQUAL <= op && op <= BIN_GREATEREQ; }

bool isInequalityOp(BinaryOp op) { return BIN_LESS <= op && op <= BIN_GREATEREQ; }

bool isOverloadableBinaryOp(BinaryOp op) {
  // The range test comes first, so an invalid code yields false instead of a read outside the
  // table.
  return validCode(op, NUM_BINARYOPS) && binaryOps[op].plain != BAD_ENTRY;
}

const char* castKeywordName(CastKeyword index) {
  xassert((unsigned)index < NUM_CAST_KEYWORDS);
  return castKeywordNames[index];
}

const char* overloadableOpName(OverloadableOp index) {
  xassert((unsigned)index < NUM_OVERLOADABLE_OPS);
  return overloadableOpNames[index];
}

OverloadableOp unaryOpToOverloadable(UnaryOp op) {
  if (!validCode(op, NUM_UNARYOPS)) failAssertion("validCode(op)", kAssertSource, __LINE__);
  return unaryOpMap[op];
}

OverloadableOp effectOpToOverloadable(EffectOp op) {
  if (!validCode(op, NUM_EFFECTOPS)) failAssertion("validCode(op)", kAssertSource, __LINE__);
  return effectOpMap[op];
}

OverloadableOp binaryOpToOverloadable(BinaryOp op, bool isAssignment) {
  if (!validCode(op, NUM_BINARYOPS)) failAssertion("validCode(op)", kAssertSource, __LINE__);
  const OverloadableOp ret = isAssignment ? binaryOps[op].assignment : binaryOps[op].plain;
  // A valid code can still lack the requested form: with isAssignment set, BIN_PLUS gives
  // OP_PLUSEQ, but BIN_LESS gives BAD_ENTRY and stops here. BAD_ENTRY equals NUM_OVERLOADABLE_OPS,
  // so passing it on would index one past the operator name tables.
  xassert(ret != BAD_ENTRY);
  return ret;
}

const char* specialExprName(SpecialExpr se) {
  switch (se) {
    case SE_NONE:
      return "SE_NONE";
    case SE_ZERO:
      return "SE_ZERO";
    case SE_STRINGLIT:
      return "SE_STRINGLIT";
  }
  xfailure("bad se code");
}

}  // namespace norba
