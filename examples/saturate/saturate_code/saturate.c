/*
 * saturate.c
 *
 * Code generated for model "saturate".
 */

#include "saturate.h"

/* Model output function */
void saturate_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* Saturate: '<Root>/Saturation' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  if (*rtu_In1 >= saturate_P.Saturation_UpperSat) {
    *rty_Out1 = saturate_P.Saturation_UpperSat;
  } else if (*rtu_In1 <= saturate_P.Saturation_LowerSat) {
    *rty_Out1 = saturate_P.Saturation_LowerSat;
  } else {
    *rty_Out1 = *rtu_In1;
  }

  /* End of Saturate: '<Root>/Saturation' */
}

/* Model initialize function */
void saturate_initialize(void)
{
  /* (no initialization code required) */
}
