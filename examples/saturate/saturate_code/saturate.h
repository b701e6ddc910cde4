/*
 * saturate.h
 *
 * Code generated for model "saturate".
 */

#ifndef SATURATE_H
#define SATURATE_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Saturation_UpperSat;          /* Expression: 0.5
                                        * Referenced by: '<Root>/Saturation'
                                        */
  real_T Saturation_LowerSat;          /* Expression: -0.5
                                        * Referenced by: '<Root>/Saturation'
                                        */
} P_saturate_T;

/* Block parameters (default storage) */
extern P_saturate_T saturate_P;

/* Model entry point functions */
extern void saturate_initialize(void);
extern void saturate_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* SATURATE_H */
