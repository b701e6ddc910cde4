/*
 * mixed_update.h
 *
 * Code generated for model "mixed_update".
 */

#ifndef MIXED_UPDATE_H
#define MIXED_UPDATE_H

#include "ktxtypes.h"
#include "mixed_update_types.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Next;                         /* '<Root>/Next' */
  uint8_T Count;                       /* '<Root>/Count' */
} B_mixed_update_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T State_DSTATE;                 /* '<Root>/State' */
  uint8_T Ticks_DSTATE;                /* '<Root>/Ticks' */
} DW_mixed_update_T;

/* Parameters (default storage) */
typedef struct {
  real_T State_InitialCondition;       /* Expression: 2
                                        * Referenced by: '<Root>/State'
                                        */
  int8_T Zero_Value;                   /* Expression: 0
                                        * Referenced by: '<Root>/Zero'
                                        */
  real_T Clamp_UpperSat;               /* Expression: 5
                                        * Referenced by: '<Root>/Clamp'
                                        */
  real_T Clamp_LowerSat;               /* Expression: -5
                                        * Referenced by: '<Root>/Clamp'
                                        */
  uint8_T Ticks_InitialCondition;      /* Expression: 0
                                        * Referenced by: '<Root>/Ticks'
                                        */
  uint8_T One_Value;                   /* Expression: 1
                                        * Referenced by: '<Root>/One'
                                        */
} P_mixed_update_T;

/* Block parameters (default storage) */
extern P_mixed_update_T mixed_update_P;

/* Model entry point functions */
extern void mixed_update_initialize(DW_mixed_update_T *localDW);
extern void mixed_update_output(const Command *rtu_Cmd, const real_T *rtu_X, real_T *rty_Y, Command *rty_CmdOut, boolean_T *rty_Reverse, uint8_T *rty_Ticks, B_mixed_update_T *localB, DW_mixed_update_T *localDW);
extern void mixed_update_update(const Command *rtu_Cmd, const real_T *rtu_X, B_mixed_update_T *localB, DW_mixed_update_T *localDW);

#endif                                 /* MIXED_UPDATE_H */
