/*
 * float_to_integer.c
 *
 * Code generated for model "float_to_integer".
 */

#include <math.h>
#include "float_to_integer.h"

/* Model output function */
void float_to_integer_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3,
  const real_T *rtu_In4, const real_T *rtu_In5, real_T *rty_Out1, boolean_T *rty_Out2, real_T *rty_Out3,
  real_T *rty_Out4, uint8_T *rty_Out5, uint32_T *rty_Out6)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  DataTypeConversion: '<Root>/Back to double'
   *  DataTypeConversion: '<Root>/To uint8'
   *  Inport: '<Root>/In1'
   */
  *rty_Out1 = (uint8_T)*rtu_In1;

  /* Outport: '<Root>/Out2' incorporates:
   *  DataTypeConversion: '<Root>/To int32'
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  RelationalOperator: '<Root>/Equal'
   */
  *rty_Out2 = ((int32_T)*rtu_In1 == *rtu_In2);

  /* Switch: '<Root>/Switch' incorporates:
   *  DataTypeConversion: '<Root>/To int8'
   *  Inport: '<Root>/In2'
   */
  if ((int8_T)*rtu_In2 >= float_to_integer_P.Switch_Threshold) {
    /* Outport: '<Root>/Out3' incorporates:
     *  Inport: '<Root>/In3'
     */
    *rty_Out3 = *rtu_In3;
  } else {
    /* Outport: '<Root>/Out3' incorporates:
     *  Inport: '<Root>/In4'
     */
    *rty_Out3 = *rtu_In4;
  }

  /* End of Switch: '<Root>/Switch' */

  /* MultiPortSwitch: '<Root>/Multiport Switch' incorporates:
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Inport: '<Root>/In4'
   *  Inport: '<Root>/In5'
   *  Outport: '<Root>/Out4'
   */
  switch ((int32_T)*rtu_In2) {
   case 1:
    *rty_Out4 = *rtu_In3;
    break;

   case 2:
    *rty_Out4 = *rtu_In4;
    break;

   default:
    *rty_Out4 = *rtu_In5;
    break;
  }

  /* End of MultiPortSwitch: '<Root>/Multiport Switch' */

  /* Outport: '<Root>/Out5' incorporates:
   *  DataTypeConversion: '<Root>/Floor to uint8'
   *  Inport: '<Root>/In1'
   */
  *rty_Out5 = (uint8_T)floor(*rtu_In1);

  /* DataTypeConversion: '<Root>/To uint32' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out6'
   */
  if (*rtu_In1 < 4.294967296E+9F) {
    if (*rtu_In1 >= 0.0) {
      *rty_Out6 = (uint32_T)*rtu_In1;
    } else {
      *rty_Out6 = 0U;
    }
  } else {
    *rty_Out6 = 4294967295U;
  }
}

/* Model initialize function */
void float_to_integer_initialize(void)
{
  /* (no initialization code required) */
}
