/*
 * conversion_chain.c
 *
 * Code generated for model "conversion_chain".
 */

#include "conversion_chain.h"

/* Model output function */
void conversion_chain_output(const int32_T *rtu_In1, const uint8_T *rtu_In2, const int16_T *rtu_In3,
  const int16_T *rtu_In4, const int16_T *rtu_In5, int32_T *rty_Out1, int16_T *rty_Out2, real_T *rty_Out3,
  int32_T *rty_Out4, int32_T *rty_Out5)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  DataTypeConversion: '<Root>/Back to int32'
   *  DataTypeConversion: '<Root>/Wrap int8'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = (int8_T)*rtu_In1;

  /* Outport: '<Root>/Out2' incorporates:
   *  DataTypeConversion: '<Root>/Reinterpret int8'
   *  DataTypeConversion: '<Root>/Widen int16'
   *  Inport: '<Root>/In2'
   */
  *rty_Out2 = (int8_T)*rtu_In2;

  /* Outport: '<Root>/Out3' incorporates:
   *  DataTypeConversion: '<Root>/Narrow int8'
   *  DataTypeConversion: '<Root>/To double'
   *  Inport: '<Root>/In3'
   */
  *rty_Out3 = (int8_T)*rtu_In3;

  /* Outport: '<Root>/Out4' incorporates:
   *  DataTypeConversion: '<Root>/Sum to int32'
   *  Inport: '<Root>/In4'
   *  Inport: '<Root>/In5'
   *  Sum: '<Root>/Sum'
   */
  *rty_Out4 = (int16_T)(*rtu_In4 + *rtu_In5);

  /* Outport: '<Root>/Out5' incorporates:
   *  DataTypeConversion: '<Root>/Difference to int32'
   *  Gain: '<Root>/Triple'
   *  Inport: '<Root>/In4'
   *  Inport: '<Root>/In5'
   *  Sum: '<Root>/Difference'
   */
  *rty_Out5 = conversion_chain_P.Triple_Gain * (int16_T)(*rtu_In4 - *rtu_In5);
}

/* Model initialize function */
void conversion_chain_initialize(void)
{
  /* (no initialization code required) */
}
