/*
 * div_nearest_s16.c
 *
 * Helper function of the generated code.
 */

#include <math.h>
#include "div_nearest_s16.h"

int16_T div_nearest_s16(int32_T numerator, int32_T denominator)
{
  /* A zero denominator saturates by the numerator's sign; 0/0 yields 32767. */
  if (denominator == 0) {
    return (int16_T)(numerator >= 0 ? 32767 : -32768);
  }

  int32_T quotient = numerator / denominator;
  int32_T remainder = numerator % denominator;
  /* A nonzero remainder has the numerator's sign, so a mismatch means a negative quotient. Ties go
     toward positive infinity: 7/2 gives 4, -7/2 stays -3. */
  if ((remainder < 0) != (denominator < 0)) {
    if (2 * (remainder < 0 ? -remainder : remainder) >
        (denominator < 0 ? -denominator : denominator)) {
      quotient = quotient - 1;
    }
  } else if (2 * (remainder < 0 ? -remainder : remainder) >=
             (denominator < 0 ? -denominator : denominator)) {
    quotient = quotient + 1;
  }
  return (int16_T)quotient;
}
