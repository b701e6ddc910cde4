// Printing of the GNU extension nodes, in the printer's own style: each
// expression is parenthesised by Expression::print, operands are printed the
// same way.
#include "frontend/ast/syntax_printer.h"

namespace norba {

// Writes the GNU extension nodes as text on env.out. The expression and statement nodes supply
// only iprint and are normally entered through their family's print, which adds the parentheses
// for expressions and records the location for statements; the designated initializer has its own
// print. Operands go back through print, so these nodes and the standard ones can nest in each
// other.
void E_statement::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_statement::iprint");
  // These parentheses belong to the statement expression itself and come in addition to the pair
  // from Expression::print.
  BracketedOutput parens(*env.out, "", "(", ")");
  s->print(env);
}

void E_compoundLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_compoundLit::iprint");
  {
    BracketedOutput parens(*env.out, "", "(", ")");
    stype->print(env);
  }
  init->print(env);
}

void E___builtin_constant_p::iprint(PrintContext& env) const {
  TreeWalkScope scope("E___builtin_constant_p::iprint");
  BracketedOutput parens(*env.out, "__builtin_constant_p", "(", ")");
  expr->print(env);
}

void E___builtin_va_arg::iprint(PrintContext& env) const {
  TreeWalkScope scope("E___builtin_va_arg::iprint");
  BracketedOutput parens(*env.out, "__builtin_va_arg", "(", ")");
  expr->print(env);
  *env.out << ", ";
  atype->print(env);
}

void E_alignofType::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_alignofType::iprint");
  BracketedOutput parens(*env.out, "__alignof__", "(", ")");
  atype->print(env);
}

// The condition is written once because the GNU form evaluates it once and reuses its value; a
// full conditional would repeat its side effects.
void E_gnuCond::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_gnuCond::iprint");
  cond->print(env);
  *env.out << "?:";
  el->print(env);
}

void E_addrOfLabel::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_addrOfLabel::iprint");
  *env.out << "&&" << (labelName ? labelName : "");
}

void S_function::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_function::iprint");
  f->print(env);
}

void S_rangeCase::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_rangeCase::iprint");
  *env.out << "case";
  // Bounds 1 and 5 read "case (1)... (5):". The parentheses also keep the dots from being lexed as
  // part of the number before them.
  exprLo->print(env);
  *env.out << "...";
  exprHi->print(env);
  *env.out << ":";
  s->print(env);
}

void S_computedGoto::iprint(PrintContext& env) const {
  TreeWalkScope scope("S_computedGoto::iprint");
  *env.out << "goto *";
  target->print(env);
  *env.out << ";\n";
}

void IN_designated::print(PrintContext& env) const {
  TreeWalkScope scope("IN_designated");
  CodeOutStream& out = *env.out;
  // Designators are written in chain order with one "=" at the end: field a, then index 2, gives
  // ".a[ (2)]=".
  for (const Designator* d = designator_list; d; d = d->next) {
    if (d->isFieldDesignator()) {
      const StringRef id = d->asFieldDesignatorC()->id;
      out << "." << (id ? id : "");
      continue;
    }
    const SubscriptDesignator* sd = d->asSubscriptDesignatorC();
    out << "[";
    sd->idx_expr->print(env);
    // A second index marks a range: 1 to 3 gives "[ (1) ... (3)]".
    if (sd->idx_expr2) {
      out << " ...";
      sd->idx_expr2->print(env);
    }
    out << "]";
  }
  out << "=";
  init->print(env);
}

}  // namespace norba
