/*
 * product_rounding.h
 *
 * Code generated for model "product_rounding".
 */

#ifndef PRODUCT_ROUNDING_H
#define PRODUCT_ROUNDING_H

#include "ktxtypes.h"
#include "div_s16s32.h"
#include "div_s16s32_floor.h"
#include "div_nearest_s16.h"
#include "div_ceiling_s16.h"

/* Model entry point functions */
extern void product_rounding_initialize(void);
extern void product_rounding_output(const int16_T *rtu_In1, const int16_T *rtu_In2, int16_T *rty_OutZero, int16_T *rty_OutFloor, int16_T *rty_OutNearest, int16_T *rty_OutCeiling);

#endif                                 /* PRODUCT_ROUNDING_H */
