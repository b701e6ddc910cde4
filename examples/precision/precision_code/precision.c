/*
 * precision.c
 *
 * Code generated for model "precision".
 */

#include "precision.h"

/* Model output function */
void precision_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Gain: '<Root>/Tenth'
   *  Gain: '<Root>/Tenth Again'
   *  Inport: '<Root>/In1'
   *  Sum: '<Root>/Difference'
   */
  *rty_Out1 = 0.1 * *rtu_In1 - 0.1 * *rtu_In1;
}

/* Model initialize function */
void precision_initialize(void)
{
  /* (no initialization code required) */
}
