/*
 * separate_signal.h
 *
 * Code generated for model "separate_signal".
 */

#ifndef SEPARATE_SIGNAL_H
#define SEPARATE_SIGNAL_H

#include "ktxtypes.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Gain;                         /* '<Root>/Gain' */
} B_separate_signal_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE;             /* '<Root>/Unit Delay' */
} DW_separate_signal_T;

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  real_T UnitDelay_InitialCondition;   /* Expression: 0.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
} P_separate_signal_T;

/* Block parameters (default storage) */
extern P_separate_signal_T separate_signal_P;

/* Model entry point functions */
extern void separate_signal_initialize(DW_separate_signal_T *localDW);
extern void separate_signal_output(const real_T *rtu_In1, real_T *rty_Out1, B_separate_signal_T *localB, DW_separate_signal_T *localDW);
extern void separate_signal_update(const real_T *rtu_In1, B_separate_signal_T *localB, DW_separate_signal_T *localDW);

#endif                                 /* SEPARATE_SIGNAL_H */
