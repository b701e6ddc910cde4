/*
 * constant.c
 *
 * Code generated for model "constant".
 */

#include "constant.h"

/* Model output function */
void constant_output(real_T *rty_Out1, real_T rty_Out2[3], boolean_T *rty_Out3)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Constant: '<Root>/Constant'
   */
  *rty_Out1 = constant_P.Constant_Value;

  /* Outport: '<Root>/Out2' incorporates:
   *  Constant: '<Root>/Constant1'
   */
  rty_Out2[0] = constant_P.Constant1_Value[0];
  rty_Out2[1] = constant_P.Constant1_Value[1];
  rty_Out2[2] = constant_P.Constant1_Value[2];

  /* Outport: '<Root>/Out3' incorporates:
   *  Constant: '<Root>/Constant2'
   */
  *rty_Out3 = constant_P.Constant2_Value;
}

/* Model initialize function */
void constant_initialize(void)
{
  /* (no initialization code required) */
}
