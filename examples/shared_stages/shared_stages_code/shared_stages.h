/*
 * shared_stages.h
 *
 * Code generated for model "shared_stages".
 */

#ifndef SHARED_STAGES_H
#define SHARED_STAGES_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain1_Gain;                   /* Expression: 0.11
                                        * Referenced by: '<Root>/Gain1'
                                        */
  real_T Gain2_Gain;                   /* Expression: 0.12
                                        * Referenced by: '<Root>/Gain2'
                                        */
  real_T Gain3_Gain;                   /* Expression: 0.13
                                        * Referenced by: '<Root>/Gain3'
                                        */
  real_T Gain4_Gain;                   /* Expression: 0.14
                                        * Referenced by: '<Root>/Gain4'
                                        */
  real_T Gain5_Gain;                   /* Expression: 0.15
                                        * Referenced by: '<Root>/Gain5'
                                        */
  real_T Gain6_Gain;                   /* Expression: 0.16
                                        * Referenced by: '<Root>/Gain6'
                                        */
  real_T Gain7_Gain;                   /* Expression: 0.17
                                        * Referenced by: '<Root>/Gain7'
                                        */
  real_T Gain8_Gain;                   /* Expression: 0.18
                                        * Referenced by: '<Root>/Gain8'
                                        */
} P_shared_stages_T;

/* Block parameters (default storage) */
extern P_shared_stages_T shared_stages_P;

/* Model entry point functions */
extern void shared_stages_initialize(void);
extern void shared_stages_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* SHARED_STAGES_H */
