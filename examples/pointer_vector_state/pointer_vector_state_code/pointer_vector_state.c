/*
 * pointer_vector_state.c
 *
 * Code generated for model "pointer_vector_state".
 */

#include "pointer_vector_state.h"

/* Model step function */
void pointer_vector_state_step(const real_T rtu_In1[16], real_T rty_Out1[16], B_pointer_vector_state_T *localB,
  DW_pointer_vector_state_T *localDW)
{
  real_T *rtb_Sum;
  real_T *rtdw_UnitDelay;
  int32_T i;
  rtb_Sum = &localB->Sum[0];
  rtdw_UnitDelay = &localDW->UnitDelay_DSTATE[0];
  for (i = 0; i < 16; i++) {
    /* Sum: '<Root>/Sum' incorporates:
     *  Inport: '<Root>/In1'
     *  UnitDelay: '<Root>/Unit Delay'
     */
    rtb_Sum[i] = rtu_In1[i] + rtdw_UnitDelay[i];

    /* Outport: '<Root>/Out1' */
    rty_Out1[i] = rtb_Sum[i];
  }

  /* Update for UnitDelay: '<Root>/Unit Delay' */
  for (i = 0; i < 16; i++) {
    rtdw_UnitDelay[i] = rtb_Sum[i];
  }

  /* End of Update for UnitDelay: '<Root>/Unit Delay' */
}

/* Model initialize function */
void pointer_vector_state_initialize(DW_pointer_vector_state_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay': the initial value is zero, which the states
   * structure holds already.
   */
  (void)localDW;
}
