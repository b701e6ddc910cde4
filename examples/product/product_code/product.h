/*
 * product.h
 *
 * Code generated for model "product".
 */

#ifndef PRODUCT_H
#define PRODUCT_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void product_initialize(void);
extern void product_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1);

#endif                                 /* PRODUCT_H */
