/*
 * legacy_functions.c
 *
 * The existing C functions that the S-Function blocks call.
 */

#include <stdio.h>
#include "legacy_functions.h"

double accumulate(double u1, double work1[1])
{
  work1[0] += u1;
  return work1[0];
}

void spread(double u1, double y1[2])
{
  /* Traces each call, as logit does: calling it is an effect of its own. */
  printf("spread %.17g\n", u1);
  y1[0] = u1;
  y1[1] = 2.0 * u1;
}

void logit(double u1)
{
  printf("log %.17g\n", u1);
}

void pack(double u1, Pair y1[1])
{
  y1[0].a = u1;
  y1[0].b = 0.5 * u1;
}
