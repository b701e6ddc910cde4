/*
 * switch.h
 *
 * Code generated for model "switch".
 */

#ifndef SWITCH_H
#define SWITCH_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Switch_Threshold;             /* Expression: 0.5
                                        * Referenced by: '<Root>/Switch'
                                        */
} P_switch_T;

/* Block parameters (default storage) */
extern P_switch_T switch_P;

/* Model entry point functions */
extern void switch_initialize(void);
extern void switch_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1);

#endif                                 /* SWITCH_H */
