// NodeCounter: the live and peak counts of one family of type objects
// (atomic types, constructed types). Plain integers, constant-initialised so
// that objects built at load are counted.
#ifndef NORBA_FRONTEND_TYPES_NODE_COUNTER_H
#define NORBA_FRONTEND_TYPES_NODE_COUNTER_H

namespace norba {

struct NodeCounter {
  int live = 0;
  int peak = 0;

  void add() {
    if (++live > peak) peak = live;
  }
  void remove() { --live; }
  // "<what> nodes: <live>, max  nodes: <peak>" on standard output, when
  // `always` is set or some node is alive.
  void print(const char* what, bool always) const;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_NODE_COUNTER_H
