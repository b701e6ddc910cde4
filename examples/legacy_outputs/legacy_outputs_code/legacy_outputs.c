/*
 * legacy_outputs.c
 *
 * Code generated for model "legacy_outputs".
 */

#include "legacy_outputs.h"

/* Output and update for root system: '<Root>' */
void legacy_outputs_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2)
{
  /* S-Function (bounds): '<Root>/Bounds' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out1'
   *  Outport: '<Root>/Out2'
   */
  bounds(*rtu_In1, *rtu_In2, legacy_outputs_P.Bounds_P1, rty_Out1, rty_Out2);
}

/* Model initialize function */
void legacy_outputs_initialize(void)
{
  /* (no initialization code required) */
}
