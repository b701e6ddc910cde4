/*
 * div_s16s32.c
 *
 * Helper function of the generated code.
 */

#include <math.h>
#include "div_s16s32.h"

int16_T div_s16s32(int32_T numerator, int32_T denominator)
{
  if (denominator == 0) {
    return (int16_T)(numerator >= 0 ? 32767 : -32768);
  }

  int32_T quotient = numerator / denominator;
  return (int16_T)quotient;
}
