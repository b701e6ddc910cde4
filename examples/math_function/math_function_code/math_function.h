/*
 * math_function.h
 *
 * Code generated for model "math_function".
 */

#ifndef MATH_FUNCTION_H
#define MATH_FUNCTION_H

#include "ktxtypes.h"
#include "rt_remd.h"

/* Model entry point functions */
extern void math_function_initialize(void);
extern void math_function_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* MATH_FUNCTION_H */
