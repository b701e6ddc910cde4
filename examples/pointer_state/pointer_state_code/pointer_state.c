/*
 * pointer_state.c
 *
 * Code generated for model "pointer_state".
 */

#include "pointer_state.h"

/* Model step function */
void pointer_state_step(const real_T *rtu_In1, real_T *rty_Out1, B_pointer_state_T *localB, DW_pointer_state_T
  *localDW)
{
  real_T *rtb_Sum;
  real_T *rtdw_UnitDelay;
  rtb_Sum = &localB->Sum;
  rtdw_UnitDelay = &localDW->UnitDelay_DSTATE;

  /* Sum: '<Root>/Sum' incorporates:
   *  Inport: '<Root>/In1'
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rtb_Sum = *rtu_In1 + *rtdw_UnitDelay;

  /* Outport: '<Root>/Out1' */
  *rty_Out1 = *rtb_Sum;

  /* Update for UnitDelay: '<Root>/Unit Delay' */
  *rtdw_UnitDelay = *rtb_Sum;
}

/* Model initialize function */
void pointer_state_initialize(DW_pointer_state_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay': the initial value is zero, which the states
   * structure holds already.
   */
}
