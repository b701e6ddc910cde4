/*
 * abs.h
 *
 * Code generated for model "abs".
 */

#ifndef ABS_H
#define ABS_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void abs_initialize(void);
extern void abs_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* ABS_H */
