/*
 * single_precision.c
 *
 * Code generated for model "single_precision".
 */

#include "single_precision.h"

/* Model output function */
void single_precision_output(const real_T *rtu_In1, const uint32_T *rtu_In2, const real32_T *rtu_In3,
  real_T *rty_Out1, uint32_T *rty_Out2, real32_T *rty_Out3)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  DataTypeConversion: '<Root>/Single to double'
   *  DataTypeConversion: '<Root>/To single'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = (real32_T)*rtu_In1;

  /* Outport: '<Root>/Out2' incorporates:
   *  Constant: '<Root>/Offset'
   *  Inport: '<Root>/In2'
   *  Sum: '<Root>/Add Offset'
   */
  *rty_Out2 = *rtu_In2 + single_precision_P.Offset_Value;

  /* Outport: '<Root>/Out3' incorporates:
   *  Gain: '<Root>/Tenth'
   *  Inport: '<Root>/In3'
   */
  *rty_Out3 = single_precision_P.Tenth_Gain * *rtu_In3;
}

/* Model initialize function */
void single_precision_initialize(void)
{
  /* (no initialization code required) */
}
