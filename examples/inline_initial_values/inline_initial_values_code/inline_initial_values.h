/*
 * inline_initial_values.h
 *
 * Code generated for model "inline_initial_values".
 */

#ifndef INLINE_INITIAL_VALUES_H
#define INLINE_INITIAL_VALUES_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  int8_T SmallDelay_DSTATE;            /* '<Root>/Small Delay' */
  real_T WideDelay_DSTATE;             /* '<Root>/Wide Delay' */
  real_T Store;                        /* '<Root>/Store' */
} DW_inline_initial_values_T;

/* Model entry point functions */
extern void inline_initial_values_initialize(DW_inline_initial_values_T *localDW);
extern void inline_initial_values_step(const int8_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, int8_T *rty_Out1, real_T *rty_Out2, real_T *rty_Out3, DW_inline_initial_values_T *localDW);

#endif                                 /* INLINE_INITIAL_VALUES_H */
