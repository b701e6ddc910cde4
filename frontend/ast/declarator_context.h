// The syntactic place of a declarator, recorded on each Declarator by the
// semantic analysis (syntax_tree.h holds the Declarator class).
#ifndef NORBA_FRONTEND_AST_DECLARATOR_CONTEXT_H
#define NORBA_FRONTEND_AST_DECLARATOR_CONTEXT_H

namespace norba {

enum DeclaratorContext : int {
  DC_UNKNOWN,             // not yet known
  DC_FUNCTION,            // a function definition's name and parameters
  DC_TF_DECL,             // a file-level declaration
  DC_TF_EXPLICITINST,     // an explicit instantiation
  DC_MR_DECL,             // a member declaration
  DC_S_DECL,              // a declaration statement
  DC_TD_DECL,             // a template declaration
  DC_D_FUNC,              // a function parameter
  DC_EXCEPTIONSPEC,       // a type of a throw specification
  DC_ON_CONVERSION,       // a conversion function's target type
  DC_CN_DECL,             // a declaration used as condition
  DC_HANDLER,             // a catch clause's parameter
  DC_E_CAST,              // the type of a cast
  DC_E_SIZEOFTYPE,        // the type of sizeof
  DC_E_NEW,               // the type of new
  DC_E_KEYWORDCAST,       // the type of a keyword cast
  DC_E_TYPEIDTYPE,        // the type of typeid
  DC_TP_TYPE,             // a type parameter's default
  DC_TP_NONTYPE,          // a non-type template parameter
  DC_TA_TYPE,             // a type template argument
  DC_TS_TYPEOF_TYPE,      // the type operand of typeof
  DC_E_COMPOUNDLIT,       // the type of a compound literal
  DC_E_ALIGNOFTYPE,       // the type operand of __alignof__
  DC_E_BUILTIN_VA_ARG,    // the type operand of __builtin_va_arg
  NUM_DECLARATOR_CONTEXTS
};

// "DC_UNKNOWN" .. "DC_E_BUILTIN_VA_ARG"; any other code fails an internal
// check.
const char* declaratorContextName(DeclaratorContext x);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_DECLARATOR_CONTEXT_H
