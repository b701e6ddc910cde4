/*
 * mixed_vector.c
 *
 * Code generated for model "mixed_vector".
 */

#include "mixed_vector.h"

/* Model step function */
void mixed_vector_step(const real_T rtu_U[8], const int16_T *rtu_K, const int16_T *rtu_J, const uint8_T *rtu_Sel,
  const boolean_T *rtu_Flag, const real_T *rtu_A, real_T rty_Diffs[8], int16_T *rty_Ksat, real_T *rty_Out,
  boolean_T *rty_Alarm, DW_mixed_vector_T *localDW)
{
  real_T rtb_Scale[8];
  real_T rtb_KToDouble;
  real_T rtb_Peak;
  real_T rtb_Pick;
  int32_T tmp;
  int32_T i;
  int16_T rtb_KSum;
  for (i = 0; i < 8; i++) {
    /* Gain: '<Root>/Scale' incorporates:
     *  Inport: '<Root>/U'
     */
    rtb_Scale[i] = mixed_vector_P.Scale_Gain[i] * rtu_U[i];

    /* Outport: '<Root>/Diffs' incorporates:
     *  Sum: '<Root>/Diff'
     *  UnitDelay: '<Root>/Prev'
     */
    rty_Diffs[i] = rtb_Scale[i] - localDW->Prev_DSTATE[i];
  }

  /* Sum: '<Root>/KSum' incorporates:
   *  Inport: '<Root>/J'
   *  Inport: '<Root>/K'
   */
  tmp = *rtu_K + *rtu_J;
  if (tmp > 32767) {
    tmp = 32767;
  } else if (tmp < -32768) {
    tmp = -32768;
  }

  rtb_KSum = (int16_T)tmp;

  /* End of Sum: '<Root>/KSum' */

  /* Outport: '<Root>/Ksat' */
  *rty_Ksat = rtb_KSum;

  /* DataTypeConversion: '<Root>/KToDouble' */
  rtb_KToDouble = rtb_KSum;

  /* MinMax: '<Root>/Peak' incorporates:
   *  Inport: '<Root>/A'
   */
  if (*rtu_A >= rtb_KToDouble) {
    rtb_Peak = *rtu_A;
  } else {
    rtb_Peak = rtb_KToDouble;
  }

  /* End of MinMax: '<Root>/Peak' */

  /* Switch: '<Root>/Pick' incorporates:
   *  Inport: '<Root>/A'
   *  Inport: '<Root>/Flag'
   */
  if (*rtu_Flag) {
    rtb_Pick = rtb_Peak;
  } else {
    rtb_Pick = *rtu_A;
  }

  /* End of Switch: '<Root>/Pick' */

  /* MultiPortSwitch: '<Root>/Route' incorporates:
   *  Inport: '<Root>/Sel'
   *  Outport: '<Root>/Out'
   */
  switch (*rtu_Sel) {
   case 1:
    *rty_Out = rtb_Pick;
    break;

   case 2:
    *rty_Out = rtb_Peak;
    break;

   default:
    *rty_Out = rtb_KToDouble;
    break;
  }

  /* End of MultiPortSwitch: '<Root>/Route' */

  /* Outport: '<Root>/Alarm' incorporates:
   *  Inport: '<Root>/A'
   *  Inport: '<Root>/Flag'
   *  Logic: '<Root>/Both'
   *  RelationalOperator: '<Root>/Above'
   */
  *rty_Alarm = ((*rtu_A >= rtb_KToDouble) && *rtu_Flag);

  /* Update for UnitDelay: '<Root>/Prev' */
  for (i = 0; i < 8; i++) {
    localDW->Prev_DSTATE[i] = rtb_Scale[i];
  }

  /* End of Update for UnitDelay: '<Root>/Prev' */
}

/* Model initialize function */
void mixed_vector_initialize(DW_mixed_vector_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Prev': the initial value is zero, which the states
   * structure holds already.
   */
}
