/*
 * child.h
 *
 * Code generated for model "child", referenced by other models.
 */

#ifndef CHILD_H
#define CHILD_H

#include "ktxtypes.h"

/* Model reference entry point functions */
extern void child_initialize(void);
extern void child_output(const real_T *rtu_In1, real_T *rty_Out1);

#endif                                 /* CHILD_H */
