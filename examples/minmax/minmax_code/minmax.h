/*
 * minmax.h
 *
 * Code generated for model "minmax".
 */

#ifndef MINMAX_H
#define MINMAX_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void minmax_initialize(void);
extern void minmax_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1);

#endif                                 /* MINMAX_H */
