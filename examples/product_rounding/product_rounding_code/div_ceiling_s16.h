/*
 * div_ceiling_s16.h
 *
 * Helper function of the generated code.
 */

#ifndef DIV_CEILING_S16_H
#define DIV_CEILING_S16_H

#include "ktxtypes.h"

extern int16_T div_ceiling_s16(int32_T numerator, int32_T denominator);

#endif
