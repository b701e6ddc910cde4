/*
 * legacy.c
 *
 * Code generated for model "legacy".
 */

#include "legacy.h"

/* Output and update for root system: '<Root>' */
void legacy_output(const real_T *rtu_In1, real_T *rty_Out1)
{
  /* S-Function (scale): '<Root>/Scale' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  *rty_Out1 = scale(*rtu_In1, legacy_P.Scale_P1);
}

/* Model initialize function */
void legacy_initialize(void)
{
  /* (no initialization code required) */
}
