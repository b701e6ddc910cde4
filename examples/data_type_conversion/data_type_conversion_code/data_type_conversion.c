/*
 * data_type_conversion.c
 *
 * Code generated for model "data_type_conversion".
 */

#include <math.h>
#include "data_type_conversion.h"

/* Model output function */
void data_type_conversion_output(const real_T *rtu_In1, int16_T *rty_Out1)
{
  real_T tmp;

  /* DataTypeConversion: '<Root>/Data Type Conversion' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/Out1'
   */
  tmp = floor(*rtu_In1);
  if (tmp < 32768.0) {
    if (tmp >= -32768.0) {
      *rty_Out1 = (int16_T)tmp;
    } else {
      *rty_Out1 = -32768;
    }
  } else {
    *rty_Out1 = 32767;
  }

  /* End of DataTypeConversion: '<Root>/Data Type Conversion' */
}

/* Model initialize function */
void data_type_conversion_initialize(void)
{
  /* (no initialization code required) */
}
