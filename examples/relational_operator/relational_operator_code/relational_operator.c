/*
 * relational_operator.c
 *
 * Code generated for model "relational_operator".
 */

#include "relational_operator.h"

/* Model output function */
void relational_operator_output(const real_T *rtu_In1, const real_T *rtu_In2, boolean_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  RelationalOperator: '<Root>/Relational Operator'
   */
  *rty_Out1 = (*rtu_In1 <= *rtu_In2);
}

/* Model initialize function */
void relational_operator_initialize(void)
{
  /* (no initialization code required) */
}
