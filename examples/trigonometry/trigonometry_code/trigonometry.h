/*
 * trigonometry.h
 *
 * Code generated for model "trigonometry".
 */

#ifndef TRIGONOMETRY_H
#define TRIGONOMETRY_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void trigonometry_initialize(void);
extern void trigonometry_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* TRIGONOMETRY_H */
