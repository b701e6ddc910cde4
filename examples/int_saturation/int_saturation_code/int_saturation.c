/*
 * int_saturation.c
 *
 * Code generated for model "int_saturation".
 */

#include "int_saturation.h"

/* Model output function */
void int_saturation_output(const int16_T *rtu_In1, const int16_T *rtu_In2, int8_T *rty_Out1, uint8_T *rty_Out2)
{
  int32_T tmp;
  int16_T rtb_Sum;
  int16_T rtb_Gain;
  int16_T tmp_0;

  /* Sum: '<Root>/Sum' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   */
  tmp = *rtu_In1 + *rtu_In2;
  if (tmp > 32767) {
    tmp = 32767;
  } else if (tmp < -32768) {
    tmp = -32768;
  }

  rtb_Sum = (int16_T)tmp;

  /* End of Sum: '<Root>/Sum' */

  /* Gain: '<Root>/Gain' */
  tmp = rtb_Sum << 2;
  if (tmp > 32767) {
    tmp = 32767;
  } else if (tmp <= -32768) {
    tmp = -32768;
  }

  rtb_Gain = (int16_T)tmp;

  /* End of Gain: '<Root>/Gain' */

  /* DataTypeConversion: '<Root>/To int8' */
  tmp_0 = rtb_Gain;
  if (tmp_0 > 127) {
    tmp_0 = 127;
  } else if (tmp_0 < -128) {
    tmp_0 = -128;
  }

  /* Outport: '<Root>/Out1' incorporates:
   *  DataTypeConversion: '<Root>/To int8'
   */
  *rty_Out1 = (int8_T)tmp_0;

  /* DataTypeConversion: '<Root>/To uint8' */
  tmp_0 = rtb_Gain;
  if (tmp_0 < 0) {
    tmp_0 = 0;
  } else if (tmp_0 > 255) {
    tmp_0 = 255;
  }

  /* Outport: '<Root>/Out2' incorporates:
   *  DataTypeConversion: '<Root>/To uint8'
   */
  *rty_Out2 = (uint8_T)tmp_0;
}

/* Model initialize function */
void int_saturation_initialize(void)
{
  /* (no initialization code required) */
}
