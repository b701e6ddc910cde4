/*
 * bus_assignment.c
 *
 * Code generated for model "bus_assignment".
 */

#include "bus_assignment.h"

/* Model output function */
void bus_assignment_output(const SensorBus *rtu_In1, const real_T *rtu_In2, SensorBus *rty_Out1)
{
  /* BusAssignment: '<Root>/Bus Assignment' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out1'
   */
  *rty_Out1 = *rtu_In1;
  rty_Out1->vel = *rtu_In2;
}

/* Model initialize function */
void bus_assignment_initialize(void)
{
  /* (no initialization code required) */
}
