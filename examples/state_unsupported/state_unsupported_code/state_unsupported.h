/*
 * state_unsupported.h
 *
 * Code generated for model "state_unsupported".
 */

#ifndef STATE_UNSUPPORTED_H
#define STATE_UNSUPPORTED_H

#include "ktxtypes.h"
#include "state_unsupported_types.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T WideInitialDelay_DSTATE;      /* '<Root>/Wide Initial Delay' */
  real_T WideStore;                    /* '<Root>/Wide Store' */
  real_T VectorStore[3];               /* '<Root>/Vector Store' */
  real_T WideUpdateDelay_DSTATE;       /* '<Root>/Wide Update Delay' */
} DW_state_unsupported_T;

/* Parameters (default storage) */
typedef struct {
  real_T WideInitialDelay_InitialCondition[3]; /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Initial Delay'
                                        */
  real_T WideConstant_Value[3];        /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Constant'
                                        */
  real_T WideStore_InitialValue[3];    /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Store'
                                        */
  real_T VectorStore_InitialValue;     /* Expression: 0
                                        * Referenced by: '<Root>/Vector Store'
                                        */
  real_T WideUpdateDelay_InitialCondition; /* Expression: 0
                                        * Referenced by: '<Root>/Wide Update Delay'
                                        */
} P_state_unsupported_T;

/* Block parameters (default storage) */
extern P_state_unsupported_T state_unsupported_P;

/* Model entry point functions */
extern void state_unsupported_initialize(DW_state_unsupported_T *localDW);
extern void state_unsupported_step(const real_T *rtu_In1, const real_T rtu_In2[3], const real_T rtu_In3[3], real_T *rty_Out1, real_T *rty_Out2, real_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, real_T *rty_Out6, Pair *rty_Out7, real_T *rty_Out8, real_T *rty_Out9, real_T rty_Out10[3], Triple *rty_Out11, DW_state_unsupported_T *localDW);

#endif                                 /* STATE_UNSUPPORTED_H */
