/*
 * split_loops.c
 *
 * Code generated for model "split_loops".
 */

#include "split_loops.h"

/* Model output function */
void split_loops_output(const real_T rtu_In1[8], const real_T rtu_In2[8], real_T rty_Out1[16])
{
  int32_T i;
  for (i = 0; i < 8; i++) {
    /* Outport: '<Root>/Out1' incorporates:
     *  Gain: '<Root>/Gain'
     *  Inport: '<Root>/In1'
     */
    rty_Out1[i] = split_loops_P.Gain_Gain * rtu_In1[i];
  }

  for (i = 8; i < 16; i++) {
    /* Outport: '<Root>/Out1' incorporates:
     *  Gain: '<Root>/Gain1'
     *  Inport: '<Root>/In2'
     */
    rty_Out1[i] = split_loops_P.Gain1_Gain * rtu_In2[i - 8];
  }
}

/* Model initialize function */
void split_loops_initialize(void)
{
}
