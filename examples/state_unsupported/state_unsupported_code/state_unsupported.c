/*
 * state_unsupported.c
 *
 * Code generated for model "state_unsupported".
 */

#include "state_unsupported.h"

/* Model step function */
void state_unsupported_step(const real_T *rtu_In1, const real_T rtu_In2[3], const real_T rtu_In3[3], real_T
  *rty_Out1, real_T *rty_Out2, real_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, real_T *rty_Out6, Pair
  *rty_Out7, real_T *rty_Out8, real_T *rty_Out9, real_T rty_Out10[3], Triple *rty_Out11, DW_state_unsupported_T
  *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  UnitDelay: '<Root>/Wide Initial Delay'
   */
  *rty_Out1 = localDW->WideInitialDelay_DSTATE;

  /* Outport: '<Root>/Out2' incorporates:
   *  Constant: '<Root>/Wide Constant'
   */
  *rty_Out2 = state_unsupported_P.WideConstant_Value[0];

  /* Outport: '<Root>/Out3' incorporates:
   *  DataStoreRead: '<Root>/Wide Store Read'
   */
  *rty_Out3 = localDW->WideStore;

  /* Outport: '<Root>/Out4' incorporates:
   *  DataStoreRead: '<Root>/Narrow Read'
   */
  *rty_Out4 = localDW->VectorStore[0];

  /* Outport: '<Root>/Out5' incorporates:
   *  UnitDelay: '<Root>/Wide Update Delay'
   */
  *rty_Out5 = localDW->WideUpdateDelay_DSTATE;

  /* Outport: '<Root>/Out6' incorporates:
   *  Inport: '<Root>/In2'
   *  SignalConversion: '<Root>/Signal Copy'
   */
  *rty_Out6 = rtu_In2[0];

  /* BusCreator: '<Root>/Pair Creator' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out7'
   */
  rty_Out7->v = rtu_In2[0];
  rty_Out7->s = *rtu_In1;

  /* Outport: '<Root>/Out8' incorporates:
   *  BusSelector: '<Root>/Narrow Selector'
   *  Inport: '<Root>/In2'
   */
  *rty_Out8 = rtu_In2[0];

  /* Outport: '<Root>/Out9' incorporates:
   *  Inport: '<Root>/In3'
   */
  *rty_Out9 = rtu_In3[0];

  /* Outport: '<Root>/Out10' incorporates:
   *  Inport: '<Root>/In1'
   */
  rty_Out10[0] = *rtu_In1;
  rty_Out10[1] = *rtu_In1;
  rty_Out10[2] = *rtu_In1;

  /* BusAssignment: '<Root>/Wide Assignment' incorporates:
   *  BusCreator: '<Root>/Triple Creator'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out11'
   */
  rty_Out11->v[0] = rtu_In2[0];
  rty_Out11->v[1] = rtu_In2[1];
  rty_Out11->v[2] = rtu_In2[2];
  rty_Out11->s = rtu_In2[0];

  /* Update for UnitDelay: '<Root>/Wide Initial Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->WideInitialDelay_DSTATE = *rtu_In1;

  /* Update for UnitDelay: '<Root>/Wide Update Delay' incorporates:
   *  Inport: '<Root>/In2'
   */
  localDW->WideUpdateDelay_DSTATE = rtu_In2[0];
}

/* Model initialize function */
void state_unsupported_initialize(DW_state_unsupported_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Wide Store' */
  localDW->WideStore = state_unsupported_P.WideStore_InitialValue[0];

  /* Start for DataStoreMemory: '<Root>/Vector Store' */
  localDW->VectorStore[0] = state_unsupported_P.VectorStore_InitialValue;
  localDW->VectorStore[1] = state_unsupported_P.VectorStore_InitialValue;
  localDW->VectorStore[2] = state_unsupported_P.VectorStore_InitialValue;

  /* InitializeConditions for UnitDelay: '<Root>/Wide Initial Delay' */
  localDW->WideInitialDelay_DSTATE = state_unsupported_P.WideInitialDelay_InitialCondition[0];

  /* InitializeConditions for UnitDelay: '<Root>/Wide Update Delay' */
  localDW->WideUpdateDelay_DSTATE = state_unsupported_P.WideUpdateDelay_InitialCondition;
}
