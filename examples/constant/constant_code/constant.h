/*
 * constant.h
 *
 * Code generated for model "constant".
 */

#ifndef CONSTANT_H
#define CONSTANT_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Constant_Value;               /* Expression: 3.5
                                        * Referenced by: '<Root>/Constant'
                                        */
  real_T Constant1_Value[3];           /* Expression: [1 -2 4]
                                        * Referenced by: '<Root>/Constant1'
                                        */
  boolean_T Constant2_Value;           /* Expression: 1
                                        * Referenced by: '<Root>/Constant2'
                                        */
} P_constant_T;

/* Block parameters (default storage) */
extern P_constant_T constant_P;

/* Model entry point functions */
extern void constant_initialize(void);
extern void constant_output(real_T *rty_Out1, real_T rty_Out2[3], boolean_T *rty_Out3);

#endif                                 /* CONSTANT_H */
