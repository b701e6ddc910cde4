/*
 * float_to_integer.h
 *
 * Code generated for model "float_to_integer".
 */

#ifndef FLOAT_TO_INTEGER_H
#define FLOAT_TO_INTEGER_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  int8_T Switch_Threshold;             /* Expression: 0
                                        * Referenced by: '<Root>/Switch'
                                        */
} P_float_to_integer_T;

/* Block parameters (default storage) */
extern P_float_to_integer_T float_to_integer_P;

/* Model entry point functions */
extern void float_to_integer_initialize(void);
extern void float_to_integer_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, const real_T *rtu_In4, const real_T *rtu_In5, real_T *rty_Out1, boolean_T *rty_Out2, real_T *rty_Out3, real_T *rty_Out4, uint8_T *rty_Out5, uint32_T *rty_Out6);

#endif                                 /* FLOAT_TO_INTEGER_H */
