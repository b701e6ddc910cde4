/*
 * child.c
 *
 * Code generated for model "child", referenced by other models.
 */

#include "child.h"

/* Output and update for referenced model: 'child' */
void child_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Gain: '<Root>/Gain' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  *rty_Out1 = 3.0 * *rtu_In1;
}

/* Model initialize function */
void child_initialize(void)
{
  /* (no initialization code required) */
}
