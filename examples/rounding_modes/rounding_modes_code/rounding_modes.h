/*
 * rounding_modes.h
 *
 * Code generated for model "rounding_modes".
 */

#ifndef ROUNDING_MODES_H
#define ROUNDING_MODES_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void rounding_modes_initialize(void);
extern void rounding_modes_output(const real_T *rtu_In1, int16_T *rty_OutZero, int16_T *rty_OutCeiling, int16_T *rty_OutNearest, int16_T *rty_OutRound, int16_T *rty_OutConvergent);

#endif                                 /* ROUNDING_MODES_H */
