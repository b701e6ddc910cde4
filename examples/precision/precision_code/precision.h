/*
 * precision.h
 *
 * Code generated for model "precision".
 */

#ifndef PRECISION_H
#define PRECISION_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void precision_initialize(void);
extern void precision_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* PRECISION_H */
