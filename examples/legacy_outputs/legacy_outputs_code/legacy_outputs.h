/*
 * legacy_outputs.h
 *
 * Code generated for model "legacy_outputs".
 */

#ifndef LEGACY_OUTPUTS_H
#define LEGACY_OUTPUTS_H

#include "ktxtypes.h"
#include "bounds.h"

/* Parameters (default storage) */
typedef struct {
  real_T Bounds_P1;                    /* Expression: 0.5
                                        * Referenced by: '<Root>/Bounds'
                                        */
} P_legacy_outputs_T;

/* Block parameters (default storage) */
extern P_legacy_outputs_T legacy_outputs_P;

/* Model entry point functions */
extern void legacy_outputs_initialize(void);
extern void legacy_outputs_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* LEGACY_OUTPUTS_H */
