/*
 * minmax_vector.c
 *
 * Code generated for model "minmax_vector".
 */

#include "minmax_vector.h"

/* Model output function */
void minmax_vector_output(const real_T rtu_In1[3], const int16_T rtu_In2[4], real_T *rty_Out1, int16_T *rty_Out2)
{
  real_T rtb_Min;
  int16_T rtb_Max;
  int16_T rtb_Max_0;

  /* MinMax: '<Root>/Min' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  if (rtu_In1[0] <= rtu_In1[1]) {
    rtb_Min = rtu_In1[0];
  } else {
    rtb_Min = rtu_In1[1];
  }

  if (rtb_Min <= rtu_In1[2]) {
    *rty_Out1 = rtb_Min;
  } else {
    *rty_Out1 = rtu_In1[2];
  }

  /* MinMax: '<Root>/Max' incorporates:
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out2'
   */
  if (rtu_In2[0] >= rtu_In2[1]) {
    rtb_Max = rtu_In2[0];
  } else {
    rtb_Max = rtu_In2[1];
  }

  if (rtb_Max >= rtu_In2[2]) {
    rtb_Max_0 = rtb_Max;
  } else {
    rtb_Max_0 = rtu_In2[2];
  }

  if (rtb_Max_0 >= rtu_In2[3]) {
    *rty_Out2 = rtb_Max_0;
  } else {
    *rty_Out2 = rtu_In2[3];
  }
}

/* Model initialize function */
void minmax_vector_initialize(void)
{
  /* (no initialization code required) */
}
