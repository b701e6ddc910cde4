/*
 * output_types.c
 *
 * Code generated for model "output_types".
 */

#include "output_types.h"

/* Model output function */
void output_types_output(const int8_T *rtu_In1, const int16_T *rtu_In2, const uint8_T *rtu_In3, const uint8_T *rtu_In4,
  const int32_T *rtu_In5, const real_T *rtu_In6, int16_T *rty_Out1, int16_T *rty_Out2, int16_T *rty_Out3,
  uint16_T *rty_Out4, int16_T *rty_Out5, int16_T *rty_Out6, real_T *rty_Out7, int16_T *rty_Out8, int16_T *rty_Out9)
{
  int32_T tmp;

  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Sum: '<Root>/Sum'
   */
  *rty_Out1 = (int16_T)(*rtu_In1 + *rtu_In2);

  /* Sum: '<Root>/Saturating Sum' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   */
  tmp = *rtu_In1 + *rtu_In2;
  if (tmp > 32767) {
    tmp = 32767;
  } else if (tmp < -32768) {
    tmp = -32768;
  }

  /* Outport: '<Root>/Out2' incorporates:
   *  Sum: '<Root>/Saturating Sum'
   */
  *rty_Out2 = (int16_T)tmp;

  /* Outport: '<Root>/Out3' incorporates:
   *  Gain: '<Root>/Gain'
   *  Inport: '<Root>/In1'
   */
  *rty_Out3 = (int16_T)(output_types_P.Gain_Gain * *rtu_In1);

  /* Outport: '<Root>/Out4' incorporates:
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   *  Sum: '<Root>/Unsigned Sum'
   */
  *rty_Out4 = (uint16_T)((uint32_T)*rtu_In3 + *rtu_In4);

  /* Outport: '<Root>/Out5' incorporates:
   *  Inport: '<Root>/In1'
   *  Product: '<Root>/Product'
   */
  *rty_Out5 = (int16_T)(*rtu_In1 * *rtu_In1);

  /* MinMax: '<Root>/Max' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out6'
   */
  if (*rtu_In1 >= *rtu_In2) {
    *rty_Out6 = *rtu_In1;
  } else {
    *rty_Out6 = *rtu_In2;
  }

  /* Outport: '<Root>/Out7' incorporates:
   *  Inport: '<Root>/In5'
   *  Sum: '<Root>/Sum in double'
   */
  *rty_Out7 = (real_T)*rtu_In5 + (real_T)*rtu_In5;

  /* Switch: '<Root>/Switch' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In6'
   *  Outport: '<Root>/Out8'
   */
  if (*rtu_In6 >= output_types_P.Switch_Threshold) {
    *rty_Out8 = *rtu_In1;
  } else {
    *rty_Out8 = *rtu_In2;
  }

  /* Outport: '<Root>/Out9' incorporates:
   *  Inport: '<Root>/In1'
   *  Math: '<Root>/Square'
   */
  *rty_Out9 = (int16_T)(*rtu_In1 * *rtu_In1);
}

/* Model initialize function */
void output_types_initialize(void)
{
  /* (no initialization code required) */
}
