/*
 * switch.c
 *
 * Code generated for model "switch".
 */

#include "switch.h"

/* Model output function */
void switch_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1)
{
  /* Switch: '<Root>/Switch' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Outport: '<Root>/Out1'
   */
  if (*rtu_In2 >= switch_P.Switch_Threshold) {
    *rty_Out1 = *rtu_In1;
  } else {
    *rty_Out1 = *rtu_In3;
  }

  /* End of Switch: '<Root>/Switch' */
}

/* Model initialize function */
void switch_initialize(void)
{
  /* (no initialization code required) */
}
