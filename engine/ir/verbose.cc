#include "engine/ir/verbose.h"

namespace DVIR {

unsigned char verboseFlag = 0;

}  // namespace DVIR
