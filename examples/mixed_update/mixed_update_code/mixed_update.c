/*
 * mixed_update.c
 *
 * Code generated for model "mixed_update".
 */

#include "mixed_update.h"

/* Model output function */
void mixed_update_output(const Command *rtu_Cmd, const real_T *rtu_X, real_T *rty_Y, Command *rty_CmdOut,
  boolean_T *rty_Reverse, uint8_T *rty_Ticks, B_mixed_update_T *localB, DW_mixed_update_T *localDW)
{
  real_T rtb_Clamp;
  real_T rtb_Choose;
  boolean_T rtb_Forward;

  /* Sum: '<Root>/Next' incorporates:
   *  BusSelector: '<Root>/Pick'
   *  Inport: '<Root>/Cmd'
   *  Inport: '<Root>/X'
   *  Product: '<Root>/Step'
   *  Sum: '<Root>/Error'
   *  UnitDelay: '<Root>/State'
   */
  localB->Next = (rtu_Cmd->target - *rtu_X) * rtu_Cmd->rate + localDW->State_DSTATE;

  /* RelationalOperator: '<Root>/Forward' incorporates:
   *  BusSelector: '<Root>/Pick'
   *  Constant: '<Root>/Zero'
   */
  rtb_Forward = (rtu_Cmd->mode > mixed_update_P.Zero_Value);

  /* Saturate: '<Root>/Clamp' incorporates:
   *  UnitDelay: '<Root>/State'
   */
  if (localDW->State_DSTATE >= mixed_update_P.Clamp_UpperSat) {
    rtb_Clamp = mixed_update_P.Clamp_UpperSat;
  } else if (localDW->State_DSTATE <= mixed_update_P.Clamp_LowerSat) {
    rtb_Clamp = mixed_update_P.Clamp_LowerSat;
  } else {
    rtb_Clamp = localDW->State_DSTATE;
  }

  /* End of Saturate: '<Root>/Clamp' */

  /* Switch: '<Root>/Choose' incorporates:
   *  Inport: '<Root>/X'
   */
  if (rtb_Forward) {
    rtb_Choose = rtb_Clamp;
  } else {
    rtb_Choose = *rtu_X;
  }

  /* End of Switch: '<Root>/Choose' */

  /* Outport: '<Root>/Y' */
  *rty_Y = rtb_Choose;

  /* BusAssignment: '<Root>/Update Cmd' incorporates:
   *  Inport: '<Root>/Cmd'
   *  Outport: '<Root>/CmdOut'
   */
  rty_CmdOut->target = rtb_Choose;
  rty_CmdOut->rate = rtu_Cmd->rate;
  rty_CmdOut->mode = rtu_Cmd->mode;

  /* Outport: '<Root>/Reverse' incorporates:
   *  Logic: '<Root>/Reverse'
   */
  *rty_Reverse = !rtb_Forward;

  /* Sum: '<Root>/Count' incorporates:
   *  Constant: '<Root>/One'
   *  UnitDelay: '<Root>/Ticks'
   */
  localB->Count = (uint8_T)((uint32_T)localDW->Ticks_DSTATE + mixed_update_P.One_Value);

  /* Outport: '<Root>/Ticks' */
  *rty_Ticks = localB->Count;
}

/* Model update function */
void mixed_update_update(const Command *rtu_Cmd, const real_T *rtu_X, B_mixed_update_T *localB,
  DW_mixed_update_T *localDW)
{
  /* Update for UnitDelay: '<Root>/State' */
  localDW->State_DSTATE = localB->Next;

  /* Update for UnitDelay: '<Root>/Ticks' */
  localDW->Ticks_DSTATE = localB->Count;
}

/* Model initialize function */
void mixed_update_initialize(DW_mixed_update_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/State' */
  localDW->State_DSTATE = mixed_update_P.State_InitialCondition;

  /* InitializeConditions for UnitDelay: '<Root>/Ticks' */
  localDW->Ticks_DSTATE = mixed_update_P.Ticks_InitialCondition;
}
