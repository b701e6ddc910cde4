/*
 * legacy_blocks.c
 *
 * Code generated for model "legacy_blocks".
 */

#include "legacy_blocks.h"

/* Output and update for root system: '<Root>' */
void legacy_blocks_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T rty_Out2[2],
  Pair *rty_Out3, DW_legacy_blocks_T *localDW)
{
  real_T rtb_Spread[2];
  Pair rtb_Pack;

  /* S-Function (accumulate): '<Root>/Accumulate' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  *rty_Out1 = accumulate(*rtu_In1, &localDW->Accumulate_DWORK1);

  /* S-Function (spread): '<Root>/Spread' incorporates:
   *  Inport: '<Root>/In2'
   */
  spread(*rtu_In2, &rtb_Spread[0]);

  /* Outport: '<Root>/Out2' */
  rty_Out2[0] = rtb_Spread[0];
  rty_Out2[1] = rtb_Spread[1];

  /* S-Function (logit): '<Root>/Log' incorporates:
   *  Inport: '<Root>/In1'
   */
  logit(*rtu_In1);

  /* S-Function (pack): '<Root>/Pack' incorporates:
   *  Inport: '<Root>/In1'
   */
  pack(*rtu_In1, &rtb_Pack);

  /* Outport: '<Root>/Out3' */
  rty_Out3->a = rtb_Pack.a;
  rty_Out3->b = rtb_Pack.b;
}

/* Model initialize function */
void legacy_blocks_initialize(void)
{
  /* (no initialization code required) */
}
