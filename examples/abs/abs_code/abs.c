/*
 * abs.c
 *
 * Code generated for model "abs".
 */

#include <math.h>
#include "abs.h"

/* Model output function */
void abs_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Abs: '<Root>/Abs'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = fabs(*rtu_In1);
}

/* Model initialize function */
void abs_initialize(void)
{
  /* (no initialization code required) */
}
