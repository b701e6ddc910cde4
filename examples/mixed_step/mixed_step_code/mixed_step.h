/*
 * mixed_step.h
 *
 * Code generated for model "mixed_step".
 */

#ifndef MIXED_STEP_H
#define MIXED_STEP_H

#include "ktxtypes.h"
#include "mixed_step_types.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Integrator_DSTATE;            /* '<Root>/Integrator' */
  real_T Peak;                         /* '<Root>/Peak' */
  real_T History_DSTATE[16];           /* '<Root>/History' */
} DW_mixed_step_T;

/* Parameters (default storage) */
typedef struct {
  real_T Integrator_InitialCondition;  /* Expression: 0
                                        * Referenced by: '<Root>/Integrator'
                                        */
  real_T Kp_Gain;                      /* Expression: 2.5
                                        * Referenced by: '<Root>/Kp'
                                        */
  real_T Hold_Value;                   /* Expression: -1
                                        * Referenced by: '<Root>/Hold'
                                        */
  real_T Limit_UpperSat;               /* Expression: 10
                                        * Referenced by: '<Root>/Limit'
                                        */
  real_T Limit_LowerSat;               /* Expression: -10
                                        * Referenced by: '<Root>/Limit'
                                        */
  real_T Peak_InitialValue;            /* Expression: 1
                                        * Referenced by: '<Root>/Peak'
                                        */
  real_T Scale_Gain;                   /* Expression: 3
                                        * Referenced by: '<Root>/Scale'
                                        */
  real_T History_InitialCondition;     /* Expression: 0.5
                                        * Referenced by: '<Root>/History'
                                        */
} P_mixed_step_T;

/* Block parameters (default storage) */
extern P_mixed_step_T mixed_step_P;

/* Model entry point functions */
extern void mixed_step_initialize(DW_mixed_step_T *localDW);
extern void mixed_step_step(const real_T *rtu_Ref, const real_T *rtu_Meas, const boolean_T *rtu_Enable, const real_T rtu_Samples[16], const int16_T *rtu_Count, real_T *rty_Cmd, real_T *rty_Prev, real_T rty_Smoothed[16], Status *rty_StatusOut, DW_mixed_step_T *localDW);

#endif                                 /* MIXED_STEP_H */
