/*
 * multiport_switch.c
 *
 * Code generated for model "multiport_switch".
 */

#include "multiport_switch.h"

/* Model output function */
void multiport_switch_output(const uint8_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3,
  const real_T *rtu_In4, real_T *rty_Out1)
{
  /* MultiPortSwitch: '<Root>/Multiport Switch' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   *  Outport: '<Root>/Out1'
   */
  switch (*rtu_In1) {
   case 1:
    *rty_Out1 = *rtu_In2;
    break;

   case 2:
    *rty_Out1 = *rtu_In3;
    break;

   default:
    *rty_Out1 = *rtu_In4;
    break;
  }

  /* End of MultiPortSwitch: '<Root>/Multiport Switch' */
}

/* Model initialize function */
void multiport_switch_initialize(void)
{
  /* (no initialization code required) */
}
