/*
 * trigonometry.c
 *
 * Code generated for model "trigonometry".
 */

#include <math.h>
#include "trigonometry.h"

/* Model output function */
void trigonometry_output(const real_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, real_T *rty_Out1,
  real_T *rty_Out2)
{
  real_T tmp;

  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Trigonometry: '<Root>/Trigonometric Function'
   */
  *rty_Out1 = atan2(*rtu_In1, *rtu_In2);

  /* Trigonometry: '<Root>/Trigonometric Function1' incorporates:
   *  Inport: '<Root>/In3'
   */
  if (*rtu_In3 >= 1.0) {
    tmp = 1.0;
  } else if (*rtu_In3 <= -1.0) {
    tmp = -1.0;
  } else {
    tmp = *rtu_In3;
  }

  /* Outport: '<Root>/Out2' incorporates:
   *  Trigonometry: '<Root>/Trigonometric Function1'
   */
  *rty_Out2 = acos(tmp);
}

/* Model initialize function */
void trigonometry_initialize(void)
{
  /* (no initialization code required) */
}
