/*
 * precision_data.c
 *
 * Code generated for model "precision_data".
 */

#include "precision_data.h"

/* Model output function */
void precision_data_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Gain: '<Root>/Gain'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = precision_data_P.Gain_Gain * *rtu_In1;
}

/* Model initialize function */
void precision_data_initialize(void)
{
  /* (no initialization code required) */
}
