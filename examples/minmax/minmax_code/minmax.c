/*
 * minmax.c
 *
 * Code generated for model "minmax".
 */

#include "minmax.h"

/* Model output function */
void minmax_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1)
{
  real_T rtb_MinMax;

  /* MinMax: '<Root>/MinMax' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Outport: '<Root>/Out1'
   */
  if (*rtu_In1 <= *rtu_In2) {
    rtb_MinMax = *rtu_In1;
  } else {
    rtb_MinMax = *rtu_In2;
  }

  if (rtb_MinMax <= *rtu_In3) {
    *rty_Out1 = rtb_MinMax;
  } else {
    *rty_Out1 = *rtu_In3;
  }

  /* End of MinMax: '<Root>/MinMax' */
}

/* Model initialize function */
void minmax_initialize(void)
{
  /* (no initialization code required) */
}
