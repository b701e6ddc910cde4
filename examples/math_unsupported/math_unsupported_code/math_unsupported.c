/*
 * math_unsupported.c
 *
 * Code generated for model "math_unsupported"..
 */

#include <math.h>
#include "math_unsupported.h"

/* Model output function */
void math_unsupported_output(const real_T *rtu_In1, const real_T rtu_In2[3], const real_T rtu_In3[3], const
  real_T *rtu_In4, real_T *rty_Out1, real_T *rty_Out2, real_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5)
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
}

/* Model initialize function */
void math_unsupported_initialize(void)
{
  /* (no initialization code required) */
}
