/*
 * library_calls.h
 *
 * Code generated for model "library_calls".
 */

#ifndef LIBRARY_CALLS_H
#define LIBRARY_CALLS_H

#include "ktxtypes.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Gain[16];                     /* '<Root>/Gain' */
} B_library_calls_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE[16];         /* '<Root>/Unit Delay' */
} DW_library_calls_T;

/* Parameters (default storage) */
typedef struct {
  real_T UnitDelay_InitialCondition;   /* Expression: 0
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_library_calls_T;

/* Block parameters (default storage) */
extern P_library_calls_T library_calls_P;

/* Model entry point functions */
extern void library_calls_initialize(B_library_calls_T *localB, DW_library_calls_T *localDW);
extern void library_calls_step(const real_T rtu_In1[16], real_T rty_Out1[16], B_library_calls_T *localB, DW_library_calls_T *localDW);

#endif                                 /* LIBRARY_CALLS_H */
