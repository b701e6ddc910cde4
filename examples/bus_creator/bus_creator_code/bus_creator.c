/*
 * bus_creator.c
 *
 * Code generated for model "bus_creator".
 */

#include "bus_creator.h"

/* Model output function */
void bus_creator_output(const real_T *rtu_In1, const real_T *rtu_In2, SensorBus *rty_Out1)
{
  /* BusCreator: '<Root>/Bus Creator' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out1'
   */
  rty_Out1->pos = *rtu_In1;
  rty_Out1->vel = *rtu_In2;
}

/* Model initialize function */
void bus_creator_initialize(void)
{
  /* (no initialization code required) */
}
