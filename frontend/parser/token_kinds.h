// The 137 token kinds of the front end: their codes (the grammar's terminal codes, see
// frontend/grammar/cc.grammar), TOK_ names, description texts and flags. The lexer (lexer.h)
// produces them; the GLR parser and the grammar know them only by code.
#ifndef NORBA_PARSER_TOKEN_KINDS_H
#define NORBA_PARSER_TOKEN_KINDS_H

namespace norba {

// One row per kind, in code order: X(name, description, flags). The description is the
// text of keywords and operators, and names the other kinds in messages. Flags: TEXT, the
// token carries its text as value; NONSEP, two such tokens must not touch; CPP, a keyword
// of C++ only.
#define NORBA_TOKEN_KINDS(X) \
  /* 0: literal and name kinds carry their text */ \
  X(TOK_EOF, "<EOF>", 0) \
  X(TOK_NAME, "<name>", TEXT | NONSEP) \
  X(TOK_TYPE_NAME, "<type name>", TEXT | NONSEP) \
  X(TOK_VARIABLE_NAME, "<variable name>", TEXT | NONSEP) \
  X(TOK_INT_LITERAL, "<int literal>", TEXT | NONSEP) \
  X(TOK_FLOAT_LITERAL, "<float literal>", TEXT | NONSEP) \
  X(TOK_STRING_LITERAL, "<string literal>", TEXT) \
  X(TOK_CHAR_LITERAL, "<char literal>", TEXT) \
  /* 8: keywords; C++-only ones become names when C++ keywords are off */ \
  X(TOK_ASM, "asm", NONSEP) \
  X(TOK_AUTO, "auto", NONSEP) \
  X(TOK_BREAK, "break", NONSEP) \
  X(TOK_BOOL, "bool", NONSEP | CPP) \
  X(TOK_CASE, "case", NONSEP) \
  X(TOK_CATCH, "catch", NONSEP | CPP) \
  X(TOK_CDECL, "cdecl", NONSEP) \
  X(TOK_CHAR, "char", NONSEP) \
  X(TOK_CLASS, "class", NONSEP | CPP) \
  X(TOK_CONST, "const", NONSEP) \
  X(TOK_CONST_CAST, "const_cast", NONSEP | CPP) \
  X(TOK_CONTINUE, "continue", NONSEP) \
  X(TOK_DEFAULT, "default", NONSEP) \
  X(TOK_DELETE, "delete", NONSEP | CPP) \
  X(TOK_DO, "do", NONSEP) \
  X(TOK_DOUBLE, "double", NONSEP) \
  X(TOK_DYNAMIC_CAST, "dynamic_cast", NONSEP | CPP) \
  X(TOK_ELSE, "else", NONSEP) \
  X(TOK_ENUM, "enum", NONSEP) \
  X(TOK_EXPLICIT, "explicit", NONSEP | CPP) \
  X(TOK_EXPORT, "export", NONSEP | CPP) \
  X(TOK_EXTERN, "extern", NONSEP) \
  X(TOK_FALSE, "false", NONSEP | CPP) \
  X(TOK_FLOAT, "float", NONSEP) \
  X(TOK_FOR, "for", NONSEP) \
  X(TOK_FRIEND, "friend", NONSEP | CPP) \
  X(TOK_GOTO, "goto", NONSEP) \
  X(TOK_IF, "if", NONSEP) \
  X(TOK_INLINE, "inline", NONSEP) \
  X(TOK_INT, "int", NONSEP) \
  X(TOK_LONG, "long", NONSEP) \
  X(TOK_MUTABLE, "mutable", NONSEP | CPP) \
  X(TOK_NAMESPACE, "namespace", NONSEP | CPP) \
  X(TOK_NEW, "new", NONSEP | CPP) \
  X(TOK_OPERATOR, "operator", NONSEP | CPP) \
  X(TOK_PASCAL, "pascal", NONSEP) \
  X(TOK_PRIVATE, "private", NONSEP | CPP) \
  X(TOK_PROTECTED, "protected", NONSEP | CPP) \
  X(TOK_PUBLIC, "public", NONSEP | CPP) \
  X(TOK_REGISTER, "register", NONSEP) \
  X(TOK_REINTERPRET_CAST, "reinterpret_cast", NONSEP | CPP) \
  X(TOK_RETURN, "return", NONSEP) \
  X(TOK_SHORT, "short", NONSEP) \
  X(TOK_SIGNED, "signed", NONSEP) \
  X(TOK_SIZEOF, "sizeof", NONSEP) \
  X(TOK_STATIC, "static", NONSEP) \
  X(TOK_STATIC_CAST, "static_cast", NONSEP | CPP) \
  X(TOK_STRUCT, "struct", NONSEP) \
  X(TOK_SWITCH, "switch", NONSEP) \
  X(TOK_TEMPLATE, "template", NONSEP | CPP) \
  X(TOK_THIS, "this", NONSEP | CPP) \
  X(TOK_THROW, "throw", NONSEP | CPP) \
  X(TOK_TRUE, "true", NONSEP | CPP) \
  X(TOK_TRY, "try", NONSEP | CPP) \
  X(TOK_TYPEDEF, "typedef", NONSEP) \
  X(TOK_TYPEID, "typeid", NONSEP | CPP) \
  X(TOK_TYPENAME, "typename", NONSEP | CPP) \
  X(TOK_UNION, "union", NONSEP) \
  X(TOK_UNSIGNED, "unsigned", NONSEP) \
  X(TOK_USING, "using", NONSEP | CPP) \
  X(TOK_VIRTUAL, "virtual", NONSEP | CPP) \
  X(TOK_VOID, "void", NONSEP) \
  X(TOK_VOLATILE, "volatile", NONSEP) \
  X(TOK_WCHAR_T, "wchar_t", NONSEP | CPP) \
  X(TOK_WHILE, "while", NONSEP) \
  /* 73: operators and punctuators */ \
  X(TOK_LPAREN, "(", 0) \
  X(TOK_RPAREN, ")", 0) \
  X(TOK_LBRACKET, "[", 0) \
  X(TOK_RBRACKET, "]", 0) \
  X(TOK_ARROW, "->", 0) \
  X(TOK_COLONCOLON, "::", 0) \
  X(TOK_DOT, ".", 0) \
  X(TOK_BANG, "!", 0) \
  X(TOK_TILDE, "~", 0) \
  X(TOK_PLUS, "+", 0) \
  X(TOK_MINUS, "-", 0) \
  X(TOK_PLUSPLUS, "++", 0) \
  X(TOK_MINUSMINUS, "--", 0) \
  X(TOK_AND, "&", 0) \
  X(TOK_STAR, "*", 0) \
  X(TOK_DOTSTAR, ".*", 0) \
  X(TOK_ARROWSTAR, "->*", 0) \
  X(TOK_SLASH, "/", 0) \
  X(TOK_PERCENT, "%", 0) \
  X(TOK_LEFTSHIFT, "<<", 0) \
  X(TOK_RIGHTSHIFT, ">>", 0) \
  X(TOK_LESSTHAN, "<", 0) \
  X(TOK_LESSEQ, "<=", 0) \
  X(TOK_GREATERTHAN, ">", 0) \
  X(TOK_GREATEREQ, ">=", 0) \
  X(TOK_EQUALEQUAL, "==", 0) \
  X(TOK_NOTEQUAL, "!=", 0) \
  X(TOK_XOR, "^", 0) \
  X(TOK_OR, "|", 0) \
  X(TOK_ANDAND, "&&", 0) \
  X(TOK_OROR, "||", 0) \
  X(TOK_QUESTION, "?", 0) \
  X(TOK_COLON, ":", 0) \
  X(TOK_EQUAL, "=", 0) \
  X(TOK_STAREQUAL, "*=", 0) \
  X(TOK_SLASHEQUAL, "/=", 0) \
  X(TOK_PERCENTEQUAL, "%=", 0) \
  X(TOK_PLUSEQUAL, "+=", 0) \
  X(TOK_MINUSEQUAL, "-=", 0) \
  X(TOK_ANDEQUAL, "&=", 0) \
  X(TOK_XOREQUAL, "^=", 0) \
  X(TOK_OREQUAL, "|=", 0) \
  X(TOK_LEFTSHIFTEQUAL, "<<=", 0) \
  X(TOK_RIGHTSHIFTEQUAL, ">>=", 0) \
  X(TOK_COMMA, ",", 0) \
  X(TOK_ELLIPSIS, "...", 0) \
  X(TOK_SEMICOLON, ";", 0) \
  X(TOK_LBRACE, "{", 0) \
  X(TOK_RBRACE, "}", 0) \
  /* 122: grammar-only kinds, never produced by the lexer */ \
  X(TOK_PREFER_REDUCE, "<prefer reduce>", 0) \
  X(TOK_PREFER_SHIFT, "<prefer shift>", 0) \
  /* 124: extension keywords and operators */ \
  X(TOK_BUILTIN_CONSTANT_P, "__builtin_constant_p", NONSEP) \
  X(TOK___ALIGNOF__, "__alignof__", NONSEP) \
  X(TOK___ATTRIBUTE__, "__attribute__", NONSEP) \
  X(TOK___FUNCTION__, "__FUNCTION__", NONSEP) \
  X(TOK___LABEL__, "__label__", NONSEP) \
  X(TOK___PRETTY_FUNCTION__, "__PRETTY_FUNCTION__", NONSEP) \
  X(TOK___TYPEOF__, "__typeof__", NONSEP) \
  X(TOK___EXTENSION__, "__extension__", NONSEP) \
  X(TOK___BUILTIN_EXPECT, "__builtin_expect", NONSEP) \
  X(TOK___BUILTIN_VA_ARG, "__builtin_va_arg", NONSEP) \
  X(TOK_MIN_OP, "<?", 0) \
  X(TOK_MAX_OP, ">?", 0) \
  X(TOK_RESTRICT, "restrict", NONSEP)

enum TokenType {
#define NORBA_TOKEN_KIND_ENUM(name, description, flags) name,
  NORBA_TOKEN_KINDS(NORBA_TOKEN_KIND_ENUM)
#undef NORBA_TOKEN_KIND_ENUM
  NUM_TOKEN_TYPES  // 137
};

enum TokenFlag {
  TOKF_TEXT = 1,           // the token's value is its interned text
  TOKF_NONSEPARATING = 2,  // two such tokens in a row need something skipped between them
  TOKF_CPLUSPLUS = 4,      // keyword of C++ only: a name when C++ keywords are off
};

// Lookups of a kind; a kind outside 0 .. NUM_TOKEN_TYPES-1 fails an assertion.
const char* tokenKindName(int kind);         // "TOK_NAME"
const char* tokenKindDescription(int kind);  // "<name>", "int", "+="
int tokenKindFlags(int kind);
inline bool tokenKindHasFlag(int kind, TokenFlag flag) {
  return (tokenKindFlags(kind) & flag) != 0;
}

}  // namespace norba

#endif
