/*
 * gain.h
 *
 * Code generated for model "gain".
 */

#ifndef GAIN_H
#define GAIN_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_gain_T;

/* Block parameters (default storage) */
extern P_gain_T gain_P;

/* Model entry point functions */
extern void gain_initialize(void);
extern void gain_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* GAIN_H */
