/*
 * logic_mixed_types.h
 *
 * Code generated for model "logic_mixed_types".
 */

#ifndef LOGIC_MIXED_TYPES_H
#define LOGIC_MIXED_TYPES_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void logic_mixed_types_initialize(void);
extern void logic_mixed_types_output(const boolean_T *rtu_In1, const int8_T *rtu_In2, boolean_T *rty_Out1, boolean_T *rty_Out2);

#endif                                 /* LOGIC_MIXED_TYPES_H */
