/*
 * signed_compare.c
 *
 * Code generated for model "signed_compare".
 */

#include "signed_compare.h"

/* Model output function */
void signed_compare_output(const int32_T *rtu_In1, const uint32_T *rtu_In2, const uint16_T *rtu_In3,
  boolean_T *rty_Out1, boolean_T *rty_Out2)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  RelationalOperator: '<Root>/Less'
   */
  *rty_Out1 = ((real_T)*rtu_In1 < (real_T)*rtu_In2);

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In3'
   *  RelationalOperator: '<Root>/At Least'
   */
  *rty_Out2 = (*rtu_In3 >= *rtu_In1);
}

/* Model initialize function */
void signed_compare_initialize(void)
{
  /* (no initialization code required) */
}
