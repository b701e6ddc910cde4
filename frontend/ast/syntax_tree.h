// The C/C++ syntax tree: include this header to build, read, walk or copy
// trees. The node classes and the visitor are generated from the catalogue
// syntax_tree.nodes (read that file for every class and field); the
// enumerations the nodes store are in cc_flags.h, the list helpers in
// node_lists.h.
//
// Classes. Sixteen polymorphic families (TopForm, PQName, TypeSpecifier,
// Member, IDeclarator, OperatorName, Statement, Condition, Expression,
// Initializer, TemplateDeclaration, TemplateParameter, TemplateArgument,
// NamespaceDecl, ASTTypeof, Designator) whose leaves are told apart by
// kind(), their position in the family (TopForm::TF_DECL, ...), never by
// run-time type information; kindText() names the leaf. isX() tests a kind;
// asX() and asXC() down-cast and fail the internal check "kind() == X" on
// another leaf; asXOrNull() gives null instead. Fourteen plain classes
// (TranslationUnit, Function, Declaration, Declarator, ...) have no virtual
// operations. Fields are public.
//
// Construction and ownership. A constructor takes the location (where the
// family has one) and the syntax fields in order; every other field starts
// empty. A tree has one owner, its parent or the caller for the root, and a
// node takes over what its constructor receives:
// - a child is owned and deleted with its holder;
// - an owning list (OwnerTailList) is taken over from the heap list the
//   constructor receives, which is freed; its elements are owned;
// - a FakeList (the first element of a list linked through `next`) is not
//   owned: no destructor deletes its elements, their owner must;
// - a template parameter or argument chain is owned whole by the node that
//   holds its first element;
// - `ambiguity` links the alternative parses of the same text; no destructor
//   deletes them, the semantic analysis detaches the ones it drops;
// - annotations are filled by the semantic analysis; those pointing into the
//   variable and type world (Variable, Type, ...) are never deleted by the
//   tree, those holding syntax (ctorStatement, retObj, ...) are.
//
// Walk. walk(visitor) calls the visitor's visitX for the node's family or
// plain class; when it returns false, nothing more happens. Otherwise it
// walks the family's part (the `ambiguity` alternative, whole, or a template
// declaration's parameters), then the syntax children in field order (a
// child's walk, each element of a list, only the first element of a template
// chain, and for Declarator, ASTTypeId, ArgExpression and PQ_qualifier the
// `ambiguity` alternative after the children), then calls postvisitX.
// Annotations are never walked.
//
// Copy. deepCopy() makes a new tree, owned by the caller, with the shape
// and source facts of the original and no node in common with it: children,
// lists and chains are copied, texts and referenced variables and types are
// shared, list links and ambiguity links start empty, and annotations start
// as constructed except the carried ones (marked in the catalogue). Copying
// an expression that still has an ambiguity fails "!ambiguity". A Function
// is copied in two steps: deepCopy copies the declaration part and records
// the source in copySource; finishDeferredCopy copies the member
// initializers, body and handlers.
//
// Beside the nodes. The members declared in the catalogue for joining
// ambiguous parses and querying names, declarators and statements are
// defined in ast_aux.cc (ambiguity_links.h has the generic joins, ast_aux.h
// the list queries); printing back as C/C++ text is in syntax_printer.h with
// the name texts in name_text.h, the type printer in type_printer.h and the
// streams in out_stream.h and tree_walk.h; lowered_ast_visitor.h walks a
// checked tree with what the semantic analysis hangs on it. dumpTree prints
// any node with every field as indented text (tree_dump.h), AstXmlWriter
// as XML-like elements (ast_xml_writer.h).
#ifndef NORBA_FRONTEND_AST_SYNTAX_TREE_H
#define NORBA_FRONTEND_AST_SYNTAX_TREE_H

#include "frontend/ast/ast_visitor.h"
#include "frontend/ast/cc_flags.h"
#include "frontend/ast/declarator_context.h"
#include "frontend/ast/node_lists.h"
#include "frontend/ast/syntax_tree_nodes.h"

#endif  // NORBA_FRONTEND_AST_SYNTAX_TREE_H
