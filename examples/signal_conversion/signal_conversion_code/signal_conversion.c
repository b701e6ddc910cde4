/*
 * signal_conversion.c
 *
 * Code generated for model "signal_conversion".
 */

#include "signal_conversion.h"

/* Model output function */
void signal_conversion_output(const real_T rtu_In1[3], real_T rty_Out1[3])
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  SignalConversion: '<Root>/Signal Conversion'
   */
  rty_Out1[0] = rtu_In1[0];
  rty_Out1[1] = rtu_In1[1];
  rty_Out1[2] = rtu_In1[2];
}

/* Model initialize function */
void signal_conversion_initialize(void)
{
  /* (no initialization code required) */
}
