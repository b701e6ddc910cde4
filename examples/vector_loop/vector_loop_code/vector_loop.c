/*
 * vector_loop.c
 *
 * Code generated for model "vector_loop".
 */

#include "vector_loop.h"

/* Model step function */
void vector_loop_step(const real_T rtu_In1[16], const real_T rtu_In2[16], real_T rty_Out1[16], real_T rty_Out2[16],
  DW_vector_loop_T *localDW)
{
  real_T rtb_Sum[16];
  int32_T i;
  for (i = 0; i < 16; i++) {
    /* Outport: '<Root>/Out2' incorporates:
     *  UnitDelay: '<Root>/Unit Delay'
     */
    rty_Out2[i] = localDW->UnitDelay_DSTATE[i];

    /* Sum: '<Root>/Sum' incorporates:
     *  Inport: '<Root>/In1'
     *  Inport: '<Root>/In2'
     */
    rtb_Sum[i] = rtu_In1[i] + rtu_In2[i];

    /* Outport: '<Root>/Out1' incorporates:
     *  Gain: '<Root>/Gain'
     */
    rty_Out1[i] = vector_loop_P.Gain_Gain[i] * rtb_Sum[i];
  }

  /* Update for UnitDelay: '<Root>/Unit Delay' */
  for (i = 0; i < 16; i++) {
    localDW->UnitDelay_DSTATE[i] = rtb_Sum[i];
  }

  /* End of Update for UnitDelay: '<Root>/Unit Delay' */
}

/* Model initialize function */
void vector_loop_initialize(DW_vector_loop_T *localDW)
{
  int32_T i;

  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  for (i = 0; i < 16; i++) {
    localDW->UnitDelay_DSTATE[i] = vector_loop_P.UnitDelay_InitialCondition;
  }

  /* End of InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
}
