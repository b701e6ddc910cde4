/*
 * logic_mixed_types.c
 *
 * Code generated for model "logic_mixed_types".
 */

#include "logic_mixed_types.h"

/* Model output function */
void logic_mixed_types_output(const boolean_T *rtu_In1, const int8_T *rtu_In2, boolean_T *rty_Out1, boolean_T
  *rty_Out2)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Logic: '<Root>/Xor'
   */
  *rty_Out1 = (*rtu_In1 ^ (*rtu_In2 != 0));

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Logic: '<Root>/Nxor'
   */
  *rty_Out2 = !((*rtu_In2 != 0) ^ *rtu_In1);
}

/* Model initialize function */
void logic_mixed_types_initialize(void)
{
  /* (no initialization code required) */
}
