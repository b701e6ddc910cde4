/*
 * split_loops.h
 *
 * Code generated for model "split_loops".
 */

#ifndef SPLIT_LOOPS_H
#define SPLIT_LOOPS_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  real_T Gain1_Gain;                   /* Expression: 3
                                        * Referenced by: '<Root>/Gain1'
                                        */
} P_split_loops_T;

/* Block parameters (default storage) */
extern P_split_loops_T split_loops_P;

/* Model entry point functions */
extern void split_loops_initialize(void);
extern void split_loops_output(const real_T rtu_In1[8], const real_T rtu_In2[8], real_T rty_Out1[16]);

#endif                                 /* SPLIT_LOOPS_H */
