// The two-step copy of a function definition: deepCopy takes the header,
// finishDeferredCopy later takes the member initializers, body and handlers.
#include "frontend/ast/syntax_tree.h"

namespace norba {

Function* Function::deepCopy() const {
  Function* ret = new Function(dflags, copyNode(retspec), copyNode(nameAndParams),
                               nullptr /*inits*/, nullptr /*body*/, nullptr /*handlers*/);
  ret->copySource = this;
  return ret;
}

void Function::finishDeferredCopy() {
  if (!copySource) return;
  // A copy of an unfinished copy takes the text of the function that has it.
  const Function* source = copySource;
  while (source->copySource) source = source->copySource;
  inits = fakeListCopy(source->inits);
  body = copyNode(source->body);
  handlers = fakeListCopy(source->handlers);
  copySource = nullptr;
}

}  // namespace norba
