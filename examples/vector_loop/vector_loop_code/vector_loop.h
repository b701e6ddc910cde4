/*
 * vector_loop.h
 *
 * Code generated for model "vector_loop".
 */

#ifndef VECTOR_LOOP_H
#define VECTOR_LOOP_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE[16];         /* '<Root>/Unit Delay' */
} DW_vector_loop_T;

/* Parameters (default storage) */
typedef struct {
  real_T UnitDelay_InitialCondition;   /* Expression: 1
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  real_T Gain_Gain[16];                /* Expression: [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_vector_loop_T;

/* Block parameters (default storage) */
extern P_vector_loop_T vector_loop_P;

/* Model entry point functions */
extern void vector_loop_initialize(DW_vector_loop_T *localDW);
extern void vector_loop_step(const real_T rtu_In1[16], const real_T rtu_In2[16], real_T rty_Out1[16], real_T rty_Out2[16], DW_vector_loop_T *localDW);

#endif                                 /* VECTOR_LOOP_H */
