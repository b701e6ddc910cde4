/*
 * int_saturation.h
 *
 * Code generated for model "int_saturation".
 */

#ifndef INT_SATURATION_H
#define INT_SATURATION_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  int16_T Gain_Gain;                   /* Expression: 4
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_int_saturation_T;

/* Block parameters (default storage) */
extern P_int_saturation_T int_saturation_P;

/* Model entry point functions */
extern void int_saturation_initialize(void);
extern void int_saturation_output(const int16_T *rtu_In1, const int16_T *rtu_In2, int8_T *rty_Out1, uint8_T *rty_Out2);

#endif                                 /* INT_SATURATION_H */
