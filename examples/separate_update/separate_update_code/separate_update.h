/*
 * separate_update.h
 *
 * Code generated for model "separate_update".
 */

#ifndef SEPARATE_UPDATE_H
#define SEPARATE_UPDATE_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE;             /* '<Root>/Unit Delay' */
} DW_separate_update_T;

/* Parameters (default storage) */
typedef struct {
  real_T UnitDelay_InitialCondition;   /* Expression: 0.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
} P_separate_update_T;

/* Block parameters (default storage) */
extern P_separate_update_T separate_update_P;

/* Model entry point functions */
extern void separate_update_initialize(DW_separate_update_T *localDW);
extern void separate_update_output(const real_T *rtu_In1, real_T *rty_Out1, DW_separate_update_T *localDW);
extern void separate_update_update(const real_T *rtu_In1, DW_separate_update_T *localDW);

#endif                                 /* SEPARATE_UPDATE_H */
