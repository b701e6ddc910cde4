/*
 * logic.h
 *
 * Code generated for model "logic".
 */

#ifndef LOGIC_H
#define LOGIC_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void logic_initialize(void);
extern void logic_output(const boolean_T *rtu_In1, const boolean_T *rtu_In2, const boolean_T *rtu_In3, const real_T *rtu_In4, boolean_T *rty_Out1, boolean_T *rty_Out2);

#endif                                 /* LOGIC_H */
