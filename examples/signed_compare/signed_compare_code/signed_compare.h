/*
 * signed_compare.h
 *
 * Code generated for model "signed_compare".
 */

#ifndef SIGNED_COMPARE_H
#define SIGNED_COMPARE_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void signed_compare_initialize(void);
extern void signed_compare_output(const int32_T *rtu_In1, const uint32_T *rtu_In2, const uint16_T *rtu_In3, boolean_T *rty_Out1, boolean_T *rty_Out2);

#endif                                 /* SIGNED_COMPARE_H */
