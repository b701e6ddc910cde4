/*
 * sum.c
 *
 * Code generated for model "sum".
 */

#include "sum.h"

/* Model output function */
void sum_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Sum: '<Root>/Sum'
   */
  *rty_Out1 = *rtu_In1 - *rtu_In2;
}

/* Model initialize function */
void sum_initialize(void)
{
  /* (no initialization code required) */
}
