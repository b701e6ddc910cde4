/*
 * mixed_vector.h
 *
 * Code generated for model "mixed_vector".
 */

#ifndef MIXED_VECTOR_H
#define MIXED_VECTOR_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Prev_DSTATE[8];               /* '<Root>/Prev' */
} DW_mixed_vector_T;

/* Parameters (default storage) */
typedef struct {
  real_T Scale_Gain[8];                /* Expression: [1 2 3 4 5 6 7 8]
                                        * Referenced by: '<Root>/Scale'
                                        */
  real_T Prev_InitialCondition;        /* Expression: 0
                                        * Referenced by: '<Root>/Prev'
                                        */
} P_mixed_vector_T;

/* Block parameters (default storage) */
extern P_mixed_vector_T mixed_vector_P;

/* Model entry point functions */
extern void mixed_vector_initialize(DW_mixed_vector_T *localDW);
extern void mixed_vector_step(const real_T rtu_U[8], const int16_T *rtu_K, const int16_T *rtu_J, const uint8_T *rtu_Sel, const boolean_T *rtu_Flag, const real_T *rtu_A, real_T rty_Diffs[8], int16_T *rty_Ksat, real_T *rty_Out, boolean_T *rty_Alarm, DW_mixed_vector_T *localDW);

#endif                                 /* MIXED_VECTOR_H */
