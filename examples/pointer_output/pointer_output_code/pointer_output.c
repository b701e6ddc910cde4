/*
 * pointer_output.c
 *
 * Code generated for model "pointer_output".
 */

#include "pointer_output.h"

/* Model output function */
void pointer_output_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2)
{
  real_T *y;

  /* Outport: '<Root>/Out1' incorporates:
   *  Gain: '<Root>/Gain'
   *  Inport: '<Root>/In1'
   */
  y = rty_Out1;
  *y = pointer_output_P.Gain_Gain * *rtu_In1;

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Sum: '<Root>/Sum'
   */
  rty_Out2[0] = *rtu_In1 + *rtu_In2;
}

/* Model initialize function */
void pointer_output_initialize(void)
{
  /* (no initialization code required) */
}
