/*
 * output_types_unsupported.h
 *
 * Code generated for model "output_types_unsupported".
 */

#ifndef OUTPUT_TYPES_UNSUPPORTED_H
#define OUTPUT_TYPES_UNSUPPORTED_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2.5
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_output_types_unsupported_T;

/* Block parameters (default storage) */
extern P_output_types_unsupported_T output_types_unsupported_P;

/* Model entry point functions */
extern void output_types_unsupported_initialize(void);
extern void output_types_unsupported_output(const real_T *rtu_In1, const real_T *rtu_In2, const int16_T *rtu_In3, const int16_T *rtu_In4, int16_T *rty_Out1, int16_T *rty_Out2, int8_T *rty_Out3);

#endif                                 /* OUTPUT_TYPES_UNSUPPORTED_H */
