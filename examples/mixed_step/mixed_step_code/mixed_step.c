/*
 * mixed_step.c
 *
 * Code generated for model "mixed_step".
 */

#include "mixed_step.h"

/* Model step function */
void mixed_step_step(const real_T *rtu_Ref, const real_T *rtu_Meas, const boolean_T *rtu_Enable, const real_T
  rtu_Samples[16], const int16_T *rtu_Count, real_T *rty_Cmd, real_T *rty_Prev, real_T rty_Smoothed[16], Status
  *rty_StatusOut, DW_mixed_step_T *localDW)
{
  real_T rtb_Error;
  real_T rtb_Limit;
  real_T rtb_ReadPeak;
  int32_T i;

  /* Sum: '<Root>/Error' incorporates:
   *  Inport: '<Root>/Meas'
   *  Inport: '<Root>/Ref'
   */
  rtb_Error = *rtu_Ref - *rtu_Meas;

  /* Switch: '<Root>/Select' incorporates:
   *  Constant: '<Root>/Hold'
   *  Gain: '<Root>/Kp'
   *  Inport: '<Root>/Enable'
   *  Logic: '<Root>/Active'
   *  RelationalOperator: '<Root>/Above'
   *  Sum: '<Root>/Command'
   *  UnitDelay: '<Root>/Integrator'
   */
  if ((*rtu_Ref > *rtu_Meas) && *rtu_Enable) {
    rtb_Limit = mixed_step_P.Kp_Gain * rtb_Error + localDW->Integrator_DSTATE;
  } else {
    rtb_Limit = mixed_step_P.Hold_Value;
  }

  /* End of Switch: '<Root>/Select' */

  /* Saturate: '<Root>/Limit' */
  if (rtb_Limit >= mixed_step_P.Limit_UpperSat) {
    rtb_Limit = mixed_step_P.Limit_UpperSat;
  } else if (rtb_Limit <= mixed_step_P.Limit_LowerSat) {
    rtb_Limit = mixed_step_P.Limit_LowerSat;
  }

  /* End of Saturate: '<Root>/Limit' */

  /* Outport: '<Root>/Cmd' */
  *rty_Cmd = rtb_Limit;

  /* DataStoreRead: '<Root>/Read Peak' */
  rtb_ReadPeak = localDW->Peak;

  /* Outport: '<Root>/Prev' */
  *rty_Prev = rtb_ReadPeak;

  /* DataStoreWrite: '<Root>/Write Peak' incorporates:
   *  Sum: '<Root>/Total'
   */
  localDW->Peak = rtb_ReadPeak + rtb_Limit;
  for (i = 0; i < 16; i++) {
    /* Outport: '<Root>/Smoothed' incorporates:
     *  Gain: '<Root>/Scale'
     *  Inport: '<Root>/Samples'
     *  Sum: '<Root>/Smooth'
     *  UnitDelay: '<Root>/History'
     */
    rty_Smoothed[i] = mixed_step_P.Scale_Gain * rtu_Samples[i] + localDW->History_DSTATE[i];
  }

  /* BusCreator: '<Root>/Status Bus' incorporates:
   *  DataTypeConversion: '<Root>/Level'
   *  Inport: '<Root>/Count'
   *  Outport: '<Root>/StatusOut'
   *  Sum: '<Root>/Offset'
   */
  rty_StatusOut->command = rtb_Limit + (real_T)*rtu_Count;
  rty_StatusOut->error = rtb_Error;

  /* Update for UnitDelay: '<Root>/Integrator' incorporates:
   *  Sum: '<Root>/Accumulate'
   */
  localDW->Integrator_DSTATE += rtb_Error;

  /* Update for UnitDelay: '<Root>/History' */
  for (i = 0; i < 16; i++) {
    localDW->History_DSTATE[i] = rty_Smoothed[i];
  }

  /* End of Update for UnitDelay: '<Root>/History' */
}

/* Model initialize function */
void mixed_step_initialize(DW_mixed_step_T *localDW)
{
  int32_T i;

  /* Start for DataStoreMemory: '<Root>/Peak' */
  localDW->Peak = mixed_step_P.Peak_InitialValue;

  /* InitializeConditions for UnitDelay: '<Root>/Integrator' */
  localDW->Integrator_DSTATE = mixed_step_P.Integrator_InitialCondition;

  /* InitializeConditions for UnitDelay: '<Root>/History' */
  for (i = 0; i < 16; i++) {
    localDW->History_DSTATE[i] = mixed_step_P.History_InitialCondition;
  }

  /* End of InitializeConditions for UnitDelay: '<Root>/History' */
}
