// The front end's shared vocabulary: the small enumerations and bit sets that
// the syntax tree stores, the grammar actions produce, the types use and the
// printers spell out, each with its texts and a checked accessor, plus the
// table of built-in simple types and the mapping of operator codes onto
// overloadable operators. Constant data and pure functions only. Scope kinds,
// access keywords and declaration flags, which variables store too, are in
// frontend/sema/sema_flags.h; the syntax tree that stores these codes is in
// syntax_tree.h.
#ifndef NORBA_FRONTEND_AST_CC_FLAGS_H
#define NORBA_FRONTEND_AST_CC_FLAGS_H

#include <cstdint>

#include "frontend/base/fe_string.h"
#include "frontend/sema/sema_flags.h"

namespace norba {

// Type introducer of an elaborated type specifier or a class specifier. Codes
// 0 to 2 double as the class keywords of compound types.
enum TypeIntr : int {
  TI_STRUCT,  // "struct"
  TI_CLASS,   // "class"
  TI_UNION,   // "union"
  TI_ENUM,    // "enum"
  NUM_TYPEINTRS
};

// The set cv bits of a type or declarator; bits 10 to 13 only, with the
// values of the same words in ModifierSet.
typedef std::uint32_t CvQualifiers;
constexpr CvQualifiers CV_NONE = 0;
constexpr CvQualifiers CV_CONST = 0x400;     // "const"
constexpr CvQualifiers CV_VOLATILE = 0x800;  // "volatile"
constexpr CvQualifiers CV_RESTRICT = 0x1000; // "restrict"
constexpr CvQualifiers CV_OWNER = 0x2000;    // "owner"

// The declaration-specifier keywords that the grammar actions accumulate:
// bits 0 to 9 are the DF_ keywords of DeclFlags, bits 10 to 12 the CV_
// words, bits 13 to 24 the type keywords below.
typedef std::uint32_t ModifierSet;
constexpr ModifierSet UM_WCHAR_T = 0x2000;
constexpr ModifierSet UM_BOOL = 0x4000;
constexpr ModifierSet UM_SHORT = 0x8000;
constexpr ModifierSet UM_INT = 0x10000;
constexpr ModifierSet UM_LONG = 0x20000;
constexpr ModifierSet UM_SIGNED = 0x40000;
constexpr ModifierSet UM_UNSIGNED = 0x80000;
constexpr ModifierSet UM_FLOAT = 0x100000;
constexpr ModifierSet UM_DOUBLE = 0x200000;
constexpr ModifierSet UM_VOID = 0x400000;
constexpr ModifierSet UM_LONG_LONG = 0x800000;
constexpr ModifierSet UM_CHAR = 0x1000000;
constexpr ModifierSet UM_CV_FLAGS = 0x1C00;           // const, volatile, restrict
constexpr ModifierSet UM_TYPE_KEYWORDS = 0x1FFE000;   // wchar_t .. char
constexpr int NUM_MODIFIERS = 25;

// The built-in simple types (0 to 16), markers (17 to 22), placeholders that
// polymorphic type equality matches against classes of types (23 to 30), and
// the result-type rules of built-in operator candidates (31 to 37).
enum SimpleTypeId : int {
  ST_CHAR,
  ST_UNSIGNED_CHAR,
  ST_SIGNED_CHAR,
  ST_BOOL,
  ST_INT,
  ST_UNSIGNED_INT,
  ST_LONG_INT,
  ST_UNSIGNED_LONG_INT,
  ST_LONG_LONG_INT,
  ST_UNSIGNED_LONG_LONG_INT,
  ST_SHORT_INT,
  ST_UNSIGNED_SHORT_INT,
  ST_WCHAR_T,
  ST_FLOAT,
  ST_DOUBLE,
  ST_LONG_DOUBLE,
  ST_VOID,
  ST_ELLIPSIS,            // the "..." of a variadic parameter list
  ST_CDTOR,               // return type of constructors and destructors
  ST_ERROR,               // the type of an erroneous expression
  ST_DEPENDENT,           // a type that depends on template parameters
  ST_IMPLICIT_INT,        // the int of an omitted type specifier
  ST_NOTFOUND,            // a name that lookup did not find
  ST_PROM_INT,            // any promoted integer type
  ST_PROM_ARITH,          // any promoted arithmetic type
  ST_INTEGRAL,            // any integer type
  ST_ARITH,               // any arithmetic type
  ST_ARITH_NOBOOL,        // any arithmetic type but bool
  ST_ANY_OBJ,             // any object type
  ST_NON_VOID,            // any type but void
  ST_ANY_TYPE,            // any type
  ST_PRET_STRIP_REF,      // result: the first argument without reference
  ST_PRET_PTM,            // result: the member type of a pointer to member
  ST_PRET_ARITH_CONV,     // result: the usual arithmetic conversions
  ST_PRET_FIRST,          // result: the first argument's type
  ST_PRET_FIRST_PTR2REF,  // result: the first argument's pointee, as a reference
  ST_PRET_SECOND,         // result: the second argument's type
  ST_PRET_SECOND_PTR2REF, // result: the second argument's pointee, as a reference
  NUM_SIMPLE_TYPES
};

typedef std::uint32_t SimpleTypeFlags;
constexpr SimpleTypeFlags STF_NONE = 0;
constexpr SimpleTypeFlags STF_INTEGER = 0x1;  // an integer type
constexpr SimpleTypeFlags STF_FLOAT = 0x2;    // a floating type
constexpr SimpleTypeFlags STF_PROM = 0x4;     // its own promotion

struct SimpleTypeInfo {
  const char* name;         // canonical spelling, "long int" rather than "long"
  std::int32_t reprSize;    // bytes; 0 for markers and placeholders
  SimpleTypeFlags flags;
};

enum UnaryOp : int {
  UNY_PLUS,    // "+"
  UNY_MINUS,   // "-"
  UNY_NOT,     // "!"
  UNY_BITNOT,  // "~"
  NUM_UNARYOPS
};

// Increment and decrement.
enum EffectOp : int {
  EFF_POSTINC,  // "++/*postfix*/"
  EFF_POSTDEC,  // "--/*postfix*/"
  EFF_PREINC,   // "++/*prefix*/"
  EFF_PREDEC,   // "--/*prefix*/"
  NUM_EFFECTOPS
};

// Binary operators; the code reader keys on these codes.
enum BinaryOp : int {
  BIN_EQUAL,        // "=="
  BIN_NOTEQUAL,     // "!="
  BIN_LESS,         // "<"
  BIN_GREATER,      // ">"
  BIN_LESSEQ,       // "<="
  BIN_GREATEREQ,    // ">="
  BIN_MULT,         // "*"
  BIN_DIV,          // "/"
  BIN_MOD,          // "%"
  BIN_PLUS,         // "+"
  BIN_MINUS,        // "-"
  BIN_LSHIFT,       // "<<"
  BIN_RSHIFT,       // ">>"
  BIN_BITAND,       // "&"
  BIN_BITXOR,       // "^"
  BIN_BITOR,        // "|"
  BIN_AND,          // "&&"
  BIN_OR,           // "||"
  BIN_COMMA,        // ","
  BIN_MINIMUM,      // "<?"
  BIN_MAXIMUM,      // ">?"
  BIN_BRACKETS,     // "[]": subscript
  BIN_ASSIGN,       // "=": the plain form of an assignment
  BIN_DOT_STAR,     // ".*"
  BIN_ARROW_STAR,   // "->*"
  BIN_IMPLIES,      // "==>": never produced by the lexer
  BIN_EQUIVALENT,   // "<==>": never produced by the lexer
  NUM_BINARYOPS
};

enum CastKeyword : int {
  CK_DYNAMIC,      // "dynamic_cast"
  CK_STATIC,       // "static_cast"
  CK_REINTERPRET,  // "reinterpret_cast"
  CK_CONST,        // "const_cast"
  NUM_CAST_KEYWORDS
};

// The operators a program may overload; BAD_ENTRY marks "none" in the
// mapping tables.
enum OverloadableOp : int {
  OP_NOT,
  OP_BITNOT,
  OP_PLUSPLUS,
  OP_MINUSMINUS,
  OP_PLUS,
  OP_MINUS,
  OP_STAR,
  OP_AMPERSAND,
  OP_DIV,
  OP_MOD,
  OP_LSHIFT,
  OP_RSHIFT,
  OP_BITXOR,
  OP_BITOR,
  OP_ASSIGN,
  OP_PLUSEQ,
  OP_MINUSEQ,
  OP_MULTEQ,
  OP_DIVEQ,
  OP_MODEQ,
  OP_LSHIFTEQ,
  OP_RSHIFTEQ,
  OP_BITANDEQ,
  OP_BITXOREQ,
  OP_BITOREQ,
  OP_EQUAL,
  OP_NOTEQUAL,
  OP_LESS,
  OP_GREATER,
  OP_LESSEQ,
  OP_GREATEREQ,
  OP_AND,
  OP_OR,
  OP_ARROW,
  OP_ARROW_STAR,
  OP_BRACKETS,
  OP_PARENS,
  OP_COMMA,
  OP_QUESTION,  // "?:", whose function name is "operator?"
  OP_MINIMUM,
  OP_MAXIMUM,
  NUM_OVERLOADABLE_OPS,
  BAD_ENTRY = NUM_OVERLOADABLE_OPS
};

// Marks of expressions that the semantic analysis treats specially.
enum SpecialExpr : int {
  SE_NONE,
  SE_ZERO,       // the literal zero
  SE_STRINGLIT,  // a string literal
};

// Checked accessors fail an internal check (x_assert) on a code outside
// their table; the name accessors return constant texts, the flag texts new
// strings of the set words in bit order, separated by one blank.
const char* typeIntrName(TypeIntr index);
FeString cvFlagsText(CvQualifiers cv);
FeString modifierFlagsText(ModifierSet flags);
// The words of the set bits 0 .. count-1 of `flags`, names[i] naming bit i.
FeString bitmapText(std::uint32_t flags, const char* const* names, int count);

bool isValidSimpleTypeId(SimpleTypeId id);
const SimpleTypeInfo& simpleTypeInfo(SimpleTypeId id);
const char* simpleTypeName(SimpleTypeId id);
std::int32_t simpleTypeReprSize(SimpleTypeId id);
bool isIntegerSimpleType(SimpleTypeId id);

const char* unaryOpName(UnaryOp index);
const char* effectOpName(EffectOp index);
bool isPostfixEffect(EffectOp op);
const char* binaryOpName(BinaryOp index);
bool isLogicalConnective(BinaryOp op);  // &&, ||, ==>, <==>
bool isRelationalOp(BinaryOp op);       // == != < > <= >=
bool isInequalityOp(BinaryOp op);       // < > <= >=
// Exactly the codes whose plain form maps onto an overloadable operator.
bool isOverloadableBinaryOp(BinaryOp op);
const char* castKeywordName(CastKeyword index);

const char* overloadableOpName(OverloadableOp index);
// The name of each overloadable operator's function, such as "operator+".
extern const char* const operatorFunctionName[NUM_OVERLOADABLE_OPS];
OverloadableOp unaryOpToOverloadable(UnaryOp op);
OverloadableOp effectOpToOverloadable(EffectOp op);
// The operator of the plain form, or of the compound-assignment form when
// `isAssignment` is set; fails when the form has none.
OverloadableOp binaryOpToOverloadable(BinaryOp op, bool isAssignment);

const char* specialExprName(SpecialExpr se);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_CC_FLAGS_H
