/*
 * first_element.c
 *
 * Code generated for model "first_element".
 */

#include "first_element.h"

/* Model output function */
void first_element_output(const real_T *rtu_In1, const real_T rtu_In2[15], real_T rty_Out1[16])
{
  int32_T i;

  /* Outport: '<Root>/Out1' incorporates:
   *  Gain: '<Root>/Gain'
   *  Inport: '<Root>/In1'
   */
  rty_Out1[0] = first_element_P.Gain_Gain * *rtu_In1;
  for (i = 1; i < 16; i++) {
    /* Outport: '<Root>/Out1' incorporates:
     *  Gain: '<Root>/Gain1'
     *  Inport: '<Root>/In2'
     */
    rty_Out1[i] = first_element_P.Gain1_Gain * rtu_In2[i - 1];
  }
}

/* Model initialize function */
void first_element_initialize(void)
{
}
