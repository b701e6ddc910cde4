/*
 * top.c
 *
 * Code generated for model "top".
 */

#include "top.h"

/* Output and update for root system: '<Root>' */
void top_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* ModelReference: '<Root>/Child' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  child_output(rtu_In1, rty_Out1);
}

/* Model initialize function */
void top_initialize(void)
{
  /* Model Initialize function for ModelReference Block: '<Root>/Child' */
  child_initialize();
}
