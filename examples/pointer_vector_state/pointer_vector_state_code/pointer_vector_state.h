/*
 * pointer_vector_state.h
 *
 * Code generated for model "pointer_vector_state".
 */

#ifndef POINTER_VECTOR_STATE_H
#define POINTER_VECTOR_STATE_H

#include "ktxtypes.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Sum[16];                      /* '<Root>/Sum' */
} B_pointer_vector_state_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE[16];         /* '<Root>/Unit Delay' */
} DW_pointer_vector_state_T;

/* Parameters (default storage) */
typedef struct {
  real_T UnitDelay_InitialCondition;   /* Expression: 0
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
} P_pointer_vector_state_T;

/* Block parameters (default storage) */
extern P_pointer_vector_state_T pointer_vector_state_P;

/* Model entry point functions */
extern void pointer_vector_state_initialize(DW_pointer_vector_state_T *localDW);
extern void pointer_vector_state_step(const real_T rtu_In1[16], real_T rty_Out1[16], B_pointer_vector_state_T *localB, DW_pointer_vector_state_T *localDW);

#endif                                 /* POINTER_VECTOR_STATE_H */
