/*
 * accumulator.h
 *
 * Code generated for model "accumulator".
 */

#ifndef ACCUMULATOR_H
#define ACCUMULATOR_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Accumulator;                  /* '<Root>/Accumulator' */
} DW_accumulator_T;

/* Parameters (default storage) */
typedef struct {
  real_T Accumulator_InitialValue;     /* Expression: 10
                                        * Referenced by: '<Root>/Accumulator'
                                        */
  real_T Saturation_UpperSat;          /* Expression: 100
                                        * Referenced by: '<Root>/Saturation'
                                        */
  real_T Saturation_LowerSat;          /* Expression: -100
                                        * Referenced by: '<Root>/Saturation'
                                        */
} P_accumulator_T;

/* Block parameters (default storage) */
extern P_accumulator_T accumulator_P;

/* Model entry point functions */
extern void accumulator_initialize(DW_accumulator_T *localDW);
extern void accumulator_step(const real_T *rtu_In1, real_T *rty_Out1, real_T *rty_Previous, DW_accumulator_T *localDW);

#endif                                 /* ACCUMULATOR_H */
