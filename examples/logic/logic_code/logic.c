/*
 * logic.c
 *
 * Code generated for model "logic".
 */

#include "logic.h"

/* Model output function */
void logic_output(const boolean_T *rtu_In1, const boolean_T *rtu_In2, const boolean_T *rtu_In3, const real_T *rtu_In4,
                  boolean_T *rty_Out1, boolean_T *rty_Out2)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Inport: '<Root>/In3'
   *  Logic: '<Root>/Logical Operator'
   */
  *rty_Out1 = (*rtu_In1 || *rtu_In2 || *rtu_In3);

  /* Outport: '<Root>/Out2' incorporates:
   *  Inport: '<Root>/In4'
   *  Logic: '<Root>/Logical Operator1'
   */
  *rty_Out2 = !(*rtu_In4 != 0.0);
}

/* Model initialize function */
void logic_initialize(void)
{
  /* (no initialization code required) */
}
