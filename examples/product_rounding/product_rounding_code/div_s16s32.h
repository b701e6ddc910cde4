/*
 * div_s16s32.h
 *
 * Helper function of the generated code.
 */

#ifndef DIV_S16S32_H
#define DIV_S16S32_H

#include "ktxtypes.h"

extern int16_T div_s16s32(int32_T numerator, int32_T denominator);

#endif
