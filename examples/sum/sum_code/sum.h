/*
 * sum.h
 *
 * Code generated for model "sum".
 */

#ifndef SUM_H
#define SUM_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void sum_initialize(void);
extern void sum_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1);

#endif                                 /* SUM_H */
