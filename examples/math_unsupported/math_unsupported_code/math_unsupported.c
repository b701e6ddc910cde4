/*
 * math_unsupported.c
 *
 * Code generated for model "math_unsupported"..
 */

#include <math.h>
#include "math_unsupported.h"

/* Model output function */
void math_unsupported_output(const real_T *rtu_In1, const real_T rtu_In2[3], const real_T rtu_In3[3], const
  real_T *rtu_In4, const boolean_T rtu_In5[3], const boolean_T rtu_In6[3], real_T *rty_Out1, real_T *rty_Out2,
  real_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, real_T *rty_Out6, boolean_T *rty_Out7)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Math: '<Root>/Sqrt'
   */
  *rty_Out1 = sqrt(*rtu_In1);

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Inverse Product'
   */
  *rty_Out2 = 1.0 / (rtu_In2[0] * rtu_In2[1] * rtu_In2[2]);

  /* Outport: '<Root>/Out3' incorporates:
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Product: '<Root>/Dot Product'
   */
  *rty_Out3 = (rtu_In2[0] * rtu_In3[0] + rtu_In2[1] * rtu_In3[1]) + rtu_In2[2] * rtu_In3[2];

  /* Outport: '<Root>/Out4' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In4'
   *  Product: '<Root>/Slash Product'
   */
  *rty_Out4 = 1.0 / *rtu_In1 / *rtu_In4;

  /* Saturate: '<Root>/Wide Limits' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out5'
   */
  if (*rtu_In1 >= math_unsupported_P.WideLimits_UpperSat[0]) {
    *rty_Out5 = math_unsupported_P.WideLimits_UpperSat[0];
  } else if (*rtu_In1 <= math_unsupported_P.WideLimits_LowerSat[0]) {
    *rty_Out5 = math_unsupported_P.WideLimits_LowerSat[0];
  } else {
    *rty_Out5 = *rtu_In1;
  }

  /* End of Saturate: '<Root>/Wide Limits' */

  /* Switch: '<Root>/Wide Switch' incorporates:
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   *  Outport: '<Root>/Out6'
   */
  if (*rtu_In4 >= math_unsupported_P.WideSwitch_Threshold) {
    *rty_Out6 = rtu_In2[0];
  } else {
    *rty_Out6 = rtu_In3[0];
  }

  /* End of Switch: '<Root>/Wide Switch' */

  /* Outport: '<Root>/Out7' incorporates:
   *  Inport: '<Root>/In5'
   *  Inport: '<Root>/In6'
   *  Logic: '<Root>/Wide And'
   */
  *rty_Out7 = (rtu_In5[0] && rtu_In6[0]);
}

/* Model initialize function */
void math_unsupported_initialize(void)
{
  /* (no initialization code required) */
}
