/*
 * math_unsupported.h
 *
 * Code generated for model "math_unsupported".
 */

#ifndef MATH_UNSUPPORTED_H
#define MATH_UNSUPPORTED_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T WideLimits_UpperSat[3];       /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Limits'
                                        */
  real_T WideLimits_LowerSat[3];       /* Expression: [-1 -2 -3]
                                        * Referenced by: '<Root>/Wide Limits'
                                        */
  real_T WideSwitch_Threshold;         /* Expression: 0.5
                                        * Referenced by: '<Root>/Wide Switch'
                                        */
} P_math_unsupported_T;

/* Block parameters (default storage) */
extern P_math_unsupported_T math_unsupported_P;

/* Model entry point functions */
extern void math_unsupported_initialize(void);
extern void math_unsupported_output(const real_T *rtu_In1, const real_T rtu_In2[3], const real_T rtu_In3[3], const real_T *rtu_In4, const boolean_T rtu_In5[3], const boolean_T rtu_In6[3], real_T *rty_Out1, real_T *rty_Out2, real_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, real_T *rty_Out6, boolean_T *rty_Out7);

#endif                                 /* MATH_UNSUPPORTED_H */
