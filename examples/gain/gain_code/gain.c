/*
 * gain.c
 *
 * Code generated for model "gain".
 */

#include "gain.h"

/* Output and update for root system: '<Root>' */
void gain_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Gain: '<Root>/Gain' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  *rty_Out1 = 2.0 * *rtu_In1;
}

/* Model initialize function */
void gain_initialize(void)
{
  /* (no initialization code required) */
}
