/*
 * single_precision.h
 *
 * Code generated for model "single_precision".
 */

#ifndef SINGLE_PRECISION_H
#define SINGLE_PRECISION_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  uint32_T Offset_Value;               /* Expression: 31
                                        * Referenced by: '<Root>/Offset'
                                        */
  real32_T Tenth_Gain;                 /* Expression: 0.1
                                        * Referenced by: '<Root>/Tenth'
                                        */
} P_single_precision_T;

/* Block parameters (default storage) */
extern P_single_precision_T single_precision_P;

/* Model entry point functions */
extern void single_precision_initialize(void);
extern void single_precision_output(const real_T *rtu_In1, const uint32_T *rtu_In2, const real32_T *rtu_In3, real_T *rty_Out1, uint32_T *rty_Out2, real32_T *rty_Out3);

#endif                                 /* SINGLE_PRECISION_H */
