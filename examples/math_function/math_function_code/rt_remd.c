/*
 * rt_remd.c
 *
 * Helper function of the generated code.
 */

#include <math.h>
#include "rt_remd.h"

real_T rt_remd(real_T u0, real_T u1)
{
  real_T y;
  if (u1 == 0.0) {
    y = u0;
  } else {
    y = fmod(u0, u1);
  }

  return y;
}
