/*
 * bus_selector.c
 *
 * Code generated for model "bus_selector".
 */

#include "bus_selector.h"

/* Model output function */
void bus_selector_output(const SensorBus *rtu_In1, real_T *rty_Out1, real_T *rty_Out2)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  BusSelector: '<Root>/Bus Selector'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = rtu_In1->vel;

  /* Outport: '<Root>/Out2' incorporates:
   *  BusSelector: '<Root>/Bus Selector'
   *  Inport: '<Root>/In1'
   */
  *rty_Out2 = rtu_In1->pos;
}

/* Model initialize function */
void bus_selector_initialize(void)
{
  /* (no initialization code required) */
}
