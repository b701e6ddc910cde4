/*
 * reset_state.h
 *
 * Code generated for model "reset_state", referenced by other models.
 */

#ifndef RESET_STATE_H
#define RESET_STATE_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Delay_DSTATE;                 /* '<Root>/Delay' */
  real_T Hold_DSTATE;                  /* '<Root>/Hold' */
  real_T Store;                        /* '<Root>/Store' */
} DW_reset_state_T;

/* Parameters (default storage) */
typedef struct {
  real_T Delay_InitialCondition;       /* Expression: 0
                                        * Referenced by: '<Root>/Delay'
                                        */
  real_T Hold_InitialCondition;        /* Expression: 1.5
                                        * Referenced by: '<Root>/Hold'
                                        */
  real_T Store_InitialValue;           /* Expression: 0
                                        * Referenced by: '<Root>/Store'
                                        */
} P_reset_state_T;

/* Block parameters (default storage) */
extern P_reset_state_T reset_state_P;

/* Model reference entry point functions */
extern void reset_state_initialize(void);
extern void reset_state_start(DW_reset_state_T *localDW);
extern void reset_state_init(DW_reset_state_T *localDW);
extern void reset_state_step(const real_T *rtu_In1, real_T *rty_Out1, real_T *rty_Out2, DW_reset_state_T *localDW);

#endif                                 /* RESET_STATE_H */
