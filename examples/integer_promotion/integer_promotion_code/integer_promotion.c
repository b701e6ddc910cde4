/*
 * integer_promotion.c
 *
 * Code generated for model "integer_promotion".
 */

#include "integer_promotion.h"

/* Model output function */
void integer_promotion_output(const int16_T *rtu_In1, const int16_T *rtu_In2, const int8_T *rtu_In3,
  const int8_T *rtu_In4, const int8_T *rtu_In5, const uint8_T *rtu_In6, const uint16_T *rtu_In7, int16_T *rty_Out1,
  boolean_T *rty_Out2, boolean_T *rty_Out3, boolean_T *rty_Out4, uint16_T *rty_Out5)
{
  int32_T tmp;
  uint32_T tmp_0;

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

  /* Outport: '<Root>/Out1' incorporates:
   *  Sum: '<Root>/Saturating Sum'
   */
  *rty_Out1 = (int16_T)tmp;

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   *  Inport: '<Root>/In5'
   *  RelationalOperator: '<Root>/Above'
   *  Sum: '<Root>/Wrapping Sum'
   */
  *rty_Out2 = ((int8_T)(*rtu_In3 + *rtu_In4) > *rtu_In5);

  /* Outport: '<Root>/Out3' incorporates:
   *  Gain: '<Root>/Gain int8'
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In5'
   *  RelationalOperator: '<Root>/At Most'
   */
  *rty_Out3 = ((int8_T)(integer_promotion_P.Gainint8_Gain * *rtu_In3) <= *rtu_In5);

  /* Outport: '<Root>/Out4' incorporates:
   *  Gain: '<Root>/Gain uint8'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In6'
   *  RelationalOperator: '<Root>/Ordered'
   */
  *rty_Out4 = ((uint8_T)(integer_promotion_P.Gainuint8_Gain * *rtu_In6) < *rtu_In2);

  /* Sum: '<Root>/Saturating uint16 Sum' incorporates:
   *  Inport: '<Root>/In7'
   */
  tmp_0 = (uint32_T)*rtu_In7 + *rtu_In7;
  if (tmp_0 > 65535U) {
    tmp_0 = 65535U;
  }

  /* Outport: '<Root>/Out5' incorporates:
   *  Sum: '<Root>/Saturating uint16 Sum'
   */
  *rty_Out5 = (uint16_T)tmp_0;
}

/* Model initialize function */
void integer_promotion_initialize(void)
{
  /* (no initialization code required) */
}
