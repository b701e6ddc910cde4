/*
 * Walks the argument types of a call, along linked cells or by index through records, and builds
 * short argument lists. The iterators only point at what they walk, so it must outlive them.
 */
#include "frontend/sema/type_list_iter.h"

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/call_checks.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "typelistiter";

}  // namespace

bool TypeListIter_FakeList::isDone() const { return current == nullptr; }

void TypeListIter_FakeList::adv() {
  xassert(!isDone());
  current = current->next;
}

Type* TypeListIter_FakeList::data() const {
  xassert(!isDone());
  return current->expr->type;
}

// Equality is enough, since adv refuses to step past the end.
bool TypeListIter_GrowArray::isDone() const { return index == args.size(); }

void TypeListIter_GrowArray::adv() {
  xassert(!isDone());
  index++;
}

Type* TypeListIter_GrowArray::data() const {
  xassert(!isDone());
  return args[index].type;
}

ArgExpression* makeArgList(Expression* expr) { return new ArgExpression(expr); }

ArgExpression* makeArgList(Expression* first, Expression* second) {
  ArgExpression* newHead = new ArgExpression(first);
  // A successor here would be lost by the assignment below.
  xassert(newHead->next == NULL);
  newHead->next = new ArgExpression(second);
  return newHead;
}

}  // namespace norba
