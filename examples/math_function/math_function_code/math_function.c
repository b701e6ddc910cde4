/*
 * math_function.c
 *
 * Code generated for model "math_function".
 */

#include <math.h>
#include "math_function.h"

/* Model output function */
void math_function_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T *rty_Out2)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Math: '<Root>/Math Function'
   */
  *rty_Out1 = rt_remd(*rtu_In1, *rtu_In2);

  /* Math: '<Root>/Math Function1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Outport: '<Root>/Out2'
   */
  if ((*rtu_In1 < 0.0) && (*rtu_In2 > floor(*rtu_In2))) {
    *rty_Out2 = -pow(-*rtu_In1, *rtu_In2);
  } else {
    *rty_Out2 = pow(*rtu_In1, *rtu_In2);
  }

  /* End of Math: '<Root>/Math Function1' */
}

/* Model initialize function */
void math_function_initialize(void)
{
  /* (no initialization code required) */
}
