/*
 * reset_state.c
 *
 * Code generated for model "reset_state", referenced by other models.
 */

#include "reset_state.h"

/* Output and update for referenced model: 'reset_state' */
void reset_state_step(const real_T *rtu_In1, real_T *rty_Out1, real_T *rty_Out2, DW_reset_state_T *localDW)
{
  real_T rtb_Sum;

  /* Sum: '<Root>/Sum' incorporates:
   *  Inport: '<Root>/In1'
   *  UnitDelay: '<Root>/Delay'
   */
  rtb_Sum = *rtu_In1 + localDW->Delay_DSTATE;

  /* Outport: '<Root>/Out1' */
  *rty_Out1 = rtb_Sum;

  /* Outport: '<Root>/Out2' incorporates:
   *  UnitDelay: '<Root>/Hold'
   */
  *rty_Out2 = localDW->Hold_DSTATE;

  /* DataStoreWrite: '<Root>/Write' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->Store = *rtu_In1;

  /* Update for UnitDelay: '<Root>/Delay' */
  localDW->Delay_DSTATE = rtb_Sum;

  /* Update for UnitDelay: '<Root>/Hold' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->Hold_DSTATE = *rtu_In1;
}

/* System initialize for referenced model: 'reset_state' */
void reset_state_init(DW_reset_state_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Delay' */
  localDW->Delay_DSTATE = reset_state_P.Delay_InitialCondition;

  /* InitializeConditions for UnitDelay: '<Root>/Hold' */
  localDW->Hold_DSTATE = reset_state_P.Hold_InitialCondition;
}

/* Start for referenced model: 'reset_state' */
void reset_state_start(DW_reset_state_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Store' */
  localDW->Store = reset_state_P.Store_InitialValue;
}

/* Model initialize function */
void reset_state_initialize(void)
{
  /* Registration code: nothing to register */
}
