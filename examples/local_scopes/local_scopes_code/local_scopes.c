/*
 * local_scopes.c
 *
 * Code generated for model "local_scopes".
 */

#include "local_scopes.h"

/* Output and update for root system: '<Root>' */
void local_scopes_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2)
{
  /* Gain: '<Root>/Gain' incorporates:
   *  Inport: '<Root>/In1'
   */
  real_T t = 2.5 * *rtu_In1;

  {
    /* A block-scope typedef hides the types header's name. */
    typedef real64_T real_T;

    /* Sum: '<Root>/Sum' incorporates:
     *  Inport: '<Root>/In1'
     *  Inport: '<Root>/In2'
     */
    real_T t = *rtu_In1 + *rtu_In2;

    /* Gain: '<Root>/Half' */
    real_T rtb_Half = 0.5 * t;

    /* Outport: '<Root>/Out2' */
    *rty_Out2 = rtb_Half;
  }

  /* Outport: '<Root>/Out1' */
  *rty_Out1 = t;
}

/* Model initialize function */
void local_scopes_initialize(void)
{
  /* (no initialization code required) */
}
