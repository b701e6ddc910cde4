/*
 * separate_signal.c
 *
 * Code generated for model "separate_signal".
 */

#include "separate_signal.h"

/* Model output function */
void separate_signal_output(const real_T *rtu_In1, real_T *rty_Out1, B_separate_signal_T *localB,
  DW_separate_signal_T *localDW)
{
  /* Gain: '<Root>/Gain' */
  localB->Gain = separate_signal_P.Gain_Gain * *rtu_In1;

  /* Outport: '<Root>/Out1' incorporates:
   *  Sum: '<Root>/Sum'
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rty_Out1 = *rtu_In1 + localDW->UnitDelay_DSTATE;
}

/* Model update function */
void separate_signal_update(const real_T *rtu_In1, B_separate_signal_T *localB,
  DW_separate_signal_T *localDW)
{
  /* Update for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = localB->Gain;
}

/* Model initialize function */
void separate_signal_initialize(DW_separate_signal_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = separate_signal_P.UnitDelay_InitialCondition;
}
