/*
 * output_types_unsupported.c
 *
 * Code generated for model "output_types_unsupported".
 */

#include <math.h>
#include "output_types_unsupported.h"

/* Model output function */
void output_types_unsupported_output(const real_T *rtu_In1, const real_T *rtu_In2, const int16_T *rtu_In3,
  const int16_T *rtu_In4, int16_T *rty_Out1, int16_T *rty_Out2, int8_T *rty_Out3)
{
  int32_T tmp;

  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Sum: '<Root>/Sum'
   */
  *rty_Out1 = (int16_T)floor(*rtu_In1 + *rtu_In2);

  /* Outport: '<Root>/Out2' incorporates:
   *  Gain: '<Root>/Gain'
   *  Inport: '<Root>/In1'
   */
  *rty_Out2 = (int16_T)floor(output_types_unsupported_P.Gain_Gain * *rtu_In1);

  /* Sum: '<Root>/Saturating Sum' incorporates:
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   */
  tmp = *rtu_In3 + *rtu_In4;
  if (tmp > 127) {
    tmp = 127;
  } else if (tmp < -128) {
    tmp = -128;
  }

  /* Outport: '<Root>/Out3' incorporates:
   *  Sum: '<Root>/Saturating Sum'
   */
  *rty_Out3 = (int8_T)tmp;
}

/* Model initialize function */
void output_types_unsupported_initialize(void)
{
  /* (no initialization code required) */
}
