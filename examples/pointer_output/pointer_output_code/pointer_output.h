/*
 * pointer_output.h
 *
 * Code generated for model "pointer_output".
 */

#ifndef POINTER_OUTPUT_H
#define POINTER_OUTPUT_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2.5
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_pointer_output_T;

/* Block parameters (default storage) */
extern P_pointer_output_T pointer_output_P;

/* Model entry point functions */
extern void pointer_output_initialize(void);
extern void pointer_output_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* POINTER_OUTPUT_H */
