/*
 * shared_stages.c
 *
 * Code generated for model "shared_stages".
 */

#include "shared_stages.h"

/* Model output function */
void shared_stages_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  real_T rtb_Sum;
  real_T rtb_Gain;

  /* Gain: '<Root>/Gain1' */
  rtb_Gain = shared_stages_P.Gain1_Gain * *rtu_In1;

  /* Sum: '<Root>/Sum1' */
  rtb_Sum = *rtu_In1 + rtb_Gain;

  /* Gain: '<Root>/Gain2' */
  rtb_Gain = shared_stages_P.Gain2_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum2' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain3' */
  rtb_Gain = shared_stages_P.Gain3_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum3' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain4' */
  rtb_Gain = shared_stages_P.Gain4_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum4' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain5' */
  rtb_Gain = shared_stages_P.Gain5_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum5' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain6' */
  rtb_Gain = shared_stages_P.Gain6_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum6' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain7' */
  rtb_Gain = shared_stages_P.Gain7_Gain * rtb_Sum;

  /* Sum: '<Root>/Sum7' */
  rtb_Sum = rtb_Sum + rtb_Gain;

  /* Gain: '<Root>/Gain8' */
  rtb_Gain = shared_stages_P.Gain8_Gain * rtb_Sum;

  /* Outport: '<Root>/Out1' incorporates:
   *  Sum: '<Root>/Sum8'
   */
  *rty_Out1 = rtb_Sum + rtb_Gain;
}

/* Model initialize function */
void shared_stages_initialize(void)
{
  /* (no initialization code required) */
}
