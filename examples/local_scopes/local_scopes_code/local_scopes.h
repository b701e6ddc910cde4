/*
 * local_scopes.h
 *
 * Code generated for model "local_scopes".
 */

#ifndef LOCAL_SCOPES_H
#define LOCAL_SCOPES_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void local_scopes_initialize(void);
extern void local_scopes_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* LOCAL_SCOPES_H */
