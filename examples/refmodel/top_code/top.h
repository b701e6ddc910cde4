/*
 * top.h
 *
 * Code generated for model "top".
 */

#ifndef TOP_H
#define TOP_H

#include "ktxtypes.h"
#include "child.h"

/* Model entry point functions */
extern void top_initialize(void);
extern void top_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* TOP_H */
