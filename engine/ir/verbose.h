// The process-wide verbose switch. The inspection entry sets it from its
// verbose option; every progress line, warning and debug dump of every layer
// is gated by it. It lives here, in the lowest engine layer, so that all
// layers read the one byte.
#ifndef DORVA_ENGINE_IR_VERBOSE_H
#define DORVA_ENGINE_IR_VERBOSE_H

namespace DVIR {

// Non-zero when verbose output is on; zero at load.
extern unsigned char verboseFlag;

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_VERBOSE_H
