/*
 * product.c
 *
 * Code generated for model "product".
 */

#include "product.h"

/* Model output function */
void product_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Divide'
   */
  *rty_Out1 = *rtu_In1 / *rtu_In2;
}

/* Model initialize function */
void product_initialize(void)
{
  /* (no initialization code required) */
}
