/*
 * inline_initial_values.c
 *
 * Code generated for model "inline_initial_values".
 */

#include "inline_initial_values.h"

/* Model step function */
void inline_initial_values_step(const int8_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, int8_T *rty_Out1,
  real_T *rty_Out2, real_T *rty_Out3, DW_inline_initial_values_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  UnitDelay: '<Root>/Small Delay'
   */
  *rty_Out1 = localDW->SmallDelay_DSTATE;

  /* Outport: '<Root>/Out2' incorporates:
   *  UnitDelay: '<Root>/Wide Delay'
   */
  *rty_Out2 = localDW->WideDelay_DSTATE;

  /* Outport: '<Root>/Out3' incorporates:
   *  DataStoreRead: '<Root>/Read'
   */
  *rty_Out3 = localDW->Store;

  /* DataStoreWrite: '<Root>/Write' incorporates:
   *  Inport: '<Root>/In3'
   */
  localDW->Store = *rtu_In3;

  /* Update for UnitDelay: '<Root>/Small Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->SmallDelay_DSTATE = *rtu_In1;

  /* Update for UnitDelay: '<Root>/Wide Delay' incorporates:
   *  Inport: '<Root>/In2'
   */
  localDW->WideDelay_DSTATE = *rtu_In2;
}

/* Model initialize function */
void inline_initial_values_initialize(DW_inline_initial_values_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Store' */
  localDW->Store = -1.5;

  /* InitializeConditions for UnitDelay: '<Root>/Small Delay' */
  localDW->SmallDelay_DSTATE = -3;

  /* InitializeConditions for UnitDelay: '<Root>/Wide Delay' */
  localDW->WideDelay_DSTATE = -2.5;
}
