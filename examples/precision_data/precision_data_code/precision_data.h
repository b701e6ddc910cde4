/*
 * precision_data.h
 *
 * Code generated for model "precision_data".
 */

#ifndef PRECISION_DATA_H
#define PRECISION_DATA_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 0.1
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_precision_data_T;

/* Block parameters (default storage) */
extern P_precision_data_T precision_data_P;

/* Model entry point functions */
extern void precision_data_initialize(void);
extern void precision_data_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* PRECISION_DATA_H */
