/*
 * output_types.h
 *
 * Code generated for model "output_types".
 */

#ifndef OUTPUT_TYPES_H
#define OUTPUT_TYPES_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  int8_T Gain_Gain;                    /* Expression: 100
                                        * Referenced by: '<Root>/Gain'
                                        */
  real_T Switch_Threshold;             /* Expression: 0
                                        * Referenced by: '<Root>/Switch'
                                        */
} P_output_types_T;

/* Block parameters (default storage) */
extern P_output_types_T output_types_P;

/* Model entry point functions */
extern void output_types_initialize(void);
extern void output_types_output(const int8_T *rtu_In1, const int16_T *rtu_In2, const uint8_T *rtu_In3, const uint8_T *rtu_In4, const int32_T *rtu_In5, const real_T *rtu_In6, int16_T *rty_Out1, int16_T *rty_Out2, int16_T *rty_Out3, uint16_T *rty_Out4, int16_T *rty_Out5, int16_T *rty_Out6, real_T *rty_Out7, int16_T *rty_Out8, int16_T *rty_Out9);

#endif                                 /* OUTPUT_TYPES_H */
