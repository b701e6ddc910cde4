/*
 * pid_controller.h
 *
 * Code generated for model "pid_controller".
 */

#ifndef PID_CONTROLLER_H
#define PID_CONTROLLER_H

#include "ktxtypes.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Sum;                          /* '<Root>/Sum' */
} B_pid_controller_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Integrator_DSTATE;            /* '<Root>/Integrator' */
  real_T PrevError_DSTATE;             /* '<Root>/Prev Error' */
} DW_pid_controller_T;

/* Parameters (default storage) */
typedef struct {
  real_T Integrator_InitialCondition;  /* Expression: 0
                                        * Referenced by: '<Root>/Integrator'
                                        */
  real_T PrevError_InitialCondition;   /* Expression: 0
                                        * Referenced by: '<Root>/Prev Error'
                                        */
  real_T Kp_Gain;                      /* Expression: 2.5
                                        * Referenced by: '<Root>/Kp'
                                        */
  real_T Ki_Gain;                      /* Expression: 0.1
                                        * Referenced by: '<Root>/Ki'
                                        */
  real_T Kd_Gain;                      /* Expression: 0.4
                                        * Referenced by: '<Root>/Kd'
                                        */
  real_T Saturation_UpperSat;          /* Expression: 10
                                        * Referenced by: '<Root>/Saturation'
                                        */
  real_T Saturation_LowerSat;          /* Expression: -10
                                        * Referenced by: '<Root>/Saturation'
                                        */
} P_pid_controller_T;

/* Block parameters (default storage) */
extern P_pid_controller_T pid_controller_P;

/* Model entry point functions */
extern void pid_controller_initialize(DW_pid_controller_T *localDW);
extern void pid_controller_step(const real_T *rtu_Ref, const real_T *rtu_Meas, real_T *rty_u, real_T *rty_e, B_pid_controller_T *localB, DW_pid_controller_T *localDW);

#endif                                 /* PID_CONTROLLER_H */
