/*
 * legacy.h
 *
 * Code generated for model "legacy".
 */

#ifndef LEGACY_H
#define LEGACY_H

#include "ktxtypes.h"
#include "scale.h"

/* Parameters (default storage) */
typedef struct {
  real_T Scale_P1;                     /* Expression: 2.5
                                        * Referenced by: '<Root>/Scale'
                                        */
} P_legacy_T;

/* Block parameters (default storage) */
extern P_legacy_T legacy_P;

/* Model entry point functions */
extern void legacy_initialize(void);
extern void legacy_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* LEGACY_H */
