// Type-list iterators: the types of a call's arguments in order, read either
// from the syntax tree's argument list or from an overload resolution's
// argument records (call_checks.h), behind one interface. Also the short
// argument lists that the operator checks build.
#ifndef NORBA_FRONTEND_SEMA_TYPE_LIST_ITER_H
#define NORBA_FRONTEND_SEMA_TYPE_LIST_ITER_H

namespace norba {

class ArgExpression;
class ArgumentInfoArray;
class Expression;
class Type;

class TypeListIter {
 public:
  TypeListIter() = default;
  TypeListIter(const TypeListIter&) = delete;
  TypeListIter& operator=(const TypeListIter&) = delete;
  virtual ~TypeListIter() = default;

  virtual bool isDone() const = 0;
  // Moves to the next type; fails when done.
  virtual void adv() = 0;
  // The current type; fails when done.
  virtual Type* data() const = 0;
};

// Over a call's argument cells (not owned), from `first`.
class TypeListIter_FakeList : public TypeListIter {
 public:
  explicit TypeListIter_FakeList(ArgExpression* first) : current(first) {}
  bool isDone() const override;
  void adv() override;
  // The checked type of the cell's expression.
  Type* data() const override;

 private:
  ArgExpression* current;
};

// Over argument records (not owned), from entry 0.
class TypeListIter_GrowArray : public TypeListIter {
 public:
  explicit TypeListIter_GrowArray(ArgumentInfoArray& args) : args(args) {}
  bool isDone() const override;
  void adv() override;
  // The record's type; null for a missing receiver.
  Type* data() const override;

 private:
  ArgumentInfoArray& args;
  int index = 0;
};

// A new list of one cell, or of two cells in order; the caller owns it.
ArgExpression* makeArgList(Expression* expr);
ArgExpression* makeArgList(Expression* first, Expression* second);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TYPE_LIST_ITER_H
