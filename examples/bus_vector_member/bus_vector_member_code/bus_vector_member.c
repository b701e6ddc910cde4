/*
 * bus_vector_member.c
 *
 * Code generated for model "bus_vector_member".
 */

#include "bus_vector_member.h"

/* Model step function */
void bus_vector_member_step(const real_T rtu_In1[3], const real_T *rtu_In2, Samples *rty_Out1, Samples *rty_Out2,
  real_T rty_Out3[3], DW_bus_vector_member_T *localDW)
{
  /* Outport: '<Root>/Out2' incorporates:
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rty_Out2 = localDW->UnitDelay_DSTATE;

  /* BusCreator: '<Root>/Bus Creator' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out1'
   */
  rty_Out1->v[0] = rtu_In1[0];
  rty_Out1->v[1] = rtu_In1[1];
  rty_Out1->v[2] = rtu_In1[2];
  rty_Out1->s = *rtu_In2;

  /* Outport: '<Root>/Out3' incorporates:
   *  BusSelector: '<Root>/Bus Selector'
   *  Gain: '<Root>/Gain'
   */
  rty_Out3[0] = bus_vector_member_P.Gain_Gain * rty_Out1->v[0];
  rty_Out3[1] = bus_vector_member_P.Gain_Gain * rty_Out1->v[1];
  rty_Out3[2] = bus_vector_member_P.Gain_Gain * rty_Out1->v[2];

  /* Update for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = *rty_Out1;
}

/* Model initialize function */
void bus_vector_member_initialize(DW_bus_vector_member_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = bus_vector_member_P.UnitDelay_InitialCondition;
}
