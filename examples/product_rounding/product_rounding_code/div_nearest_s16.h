/*
 * div_nearest_s16.h
 *
 * Helper function of the generated code.
 */

#ifndef DIV_NEAREST_S16_H
#define DIV_NEAREST_S16_H

#include "ktxtypes.h"

extern int16_T div_nearest_s16(int32_T numerator, int32_T denominator);

#endif
