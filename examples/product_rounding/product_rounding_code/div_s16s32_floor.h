/*
 * div_s16s32_floor.h
 *
 * Helper function of the generated code.
 */

#ifndef DIV_S16S32_FLOOR_H
#define DIV_S16S32_FLOOR_H

#include "ktxtypes.h"

extern int16_T div_s16s32_floor(int32_T numerator, int32_T denominator);

#endif
