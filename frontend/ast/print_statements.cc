// Printing of statements, conditions and handlers.
#include "frontend/ast/syntax_printer.h"

namespace norba {

// Writes statements, conditions and handlers to env.out. Statement::print stores the statement's
// location in env.loc and then calls iprint for the text; child statements go through print again,
// so env.loc follows the walk and is not set back when a child is done. Headers in parentheses sit
// in an inner block, whose end writes the closing parenthesis before the body starts.
void Statement::print(PrintContext& env) const {
  TreeWalkScope scope("Statement");
  env.loc = loc;
  iprint(env);
}

void S_skip::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_skip::iprint");
  *env.out << ";\n";
}

void S_label::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_label::iprint");
  *env.out << name << ":";
  s->print(env);
}

void S_case::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_case::iprint");
  *env.out << "case";
  expr->print(env);
  *env.out << ":";
  s->print(env);
}

void S_default::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_default::iprint");
  *env.out << "default:";
  s->print(env);
}

void S_expr::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_expr::iprint");
  expr->print(env);
  *env.out << ";\n";
}

void S_compound::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_compound::iprint");
  BracketedOutput braces(*env.out, "", "{\n", "}\n");
  // No separator is written between statements, so each one has to end its own line.
  for (OwnerTailListIter<Statement> it(stmts); !it.isDone(); it.adv()) it.data()->print(env);
}

void S_if::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_if::iprint");
  {
    BracketedOutput parens(*env.out, "if", "(", ")");
    cond->print(env);
  }
  thenBranch->print(env);
  *env.out << "else ";
  // The else part is written unconditionally, so elseBranch must not be null; an S_skip there
  // gives "else ;". Since an inner if also prints its else, an outer else cannot attach to the
  // wrong if when the text is parsed again.
  elseBranch->print(env);
}

void S_switch::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_switch::iprint");
  {
    BracketedOutput parens(*env.out, "switch", "(", ")");
    cond->print(env);
  }
  branches->print(env);
}

void S_while::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_while::iprint");
  {
    BracketedOutput parens(*env.out, "while", "(", ")");
    cond->print(env);
  }
  body->print(env);
}

void S_doWhile::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_doWhile::iprint");
  {
    // This form has no brackets and only writes "do" and a blank, without which a body such as a
    // return statement would run into the keyword.
    BracketedOutput keyword(*env.out, "do");
    body->print(env);
  }
  {
    BracketedOutput parens(*env.out, "while", "(", ")");
    expr->print(env);
  }
  *env.out << ";\n";
}

void S_for::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_for::iprint");
  {
    BracketedOutput parens(*env.out, "for", "(", ")");
    // init is a statement and brings its own semicolon, so only the one after the condition is
    // added here. Adding another would give the header three.
    init->print(env);
    cond->print(env);
    *env.out << ";";
    after->print(env);
  }
  body->print(env);
}

void S_break::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_break::iprint");
  *env.out << "break"
           << ";\n";
}

void S_continue::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_continue::iprint");
  *env.out << "continue"
           << ";\n";
}

void S_return::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_return::iprint");
  *env.out << "return";
  // A null expr is a return without a value. Otherwise the blank after the keyword comes from the
  // expression's print.
  if (expr) expr->print(env);
  *env.out << ";\n";
}

void S_goto::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_goto::iprint");
  *env.out << "goto " << target << ";\n";
}

void S_decl::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_decl::iprint");
  decl->print(env);
}

void S_try::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_try::iprint");
  *env.out << "try";
  body->print(env);
  // Handlers form a chain through next and are written in that order, which matters because C++
  // tries them in sequence.
  for (const Handler* h = handlers; h; h = h->next) h->print(env);
}

void S_asm::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_asm::iprint");
  *env.out << "asm(";
  // iprint leaves out the parentheses that print would add, because asm takes a string literal and
  // not a parenthesised expression.
  text->iprint(env);
  *env.out << ");\n";
}

void S_namespaceDecl::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_namespaceDecl::iprint");
  decl->print(env);
}

void CN_expr::print(PrintContext& env) const {
  TreeWalkScope scope("CN_expr");
  expr->print(env);
}

void CN_decl::print(PrintContext& env) const {
  TreeWalkScope scope("CN_decl");
  typeId->print(env);
}

void Handler::print(PrintContext& env) const {
  TreeWalkScope scope("Handler");
  {
    BracketedOutput parens(*env.out, "catch", "(", ")");
    // A catch-all handler is written from this test alone, and typeId is not touched.
    if (isEllipsis()) {
      *env.out << "...";
    } else {
      typeId->print(env);
    }
  }
  body->print(env);
}

}  // namespace norba
