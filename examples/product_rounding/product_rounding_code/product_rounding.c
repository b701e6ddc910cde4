/*
 * product_rounding.c
 *
 * Code generated for model "product_rounding".
 */

#include "product_rounding.h"

/* Model output function */
void product_rounding_output(const int16_T *rtu_In1, const int16_T *rtu_In2, int16_T *rty_OutZero, int16_T
  *rty_OutFloor, int16_T *rty_OutNearest, int16_T *rty_OutCeiling)
{
  /* Outport: '<Root>/OutZero' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Divide Zero'
   */
  *rty_OutZero = div_s16s32(*rtu_In1, *rtu_In2);

  /* Outport: '<Root>/OutFloor' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Divide Floor'
   */
  *rty_OutFloor = div_s16s32_floor(*rtu_In1, *rtu_In2);

  /* Outport: '<Root>/OutNearest' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Divide Nearest'
   */
  *rty_OutNearest = div_nearest_s16(*rtu_In1, *rtu_In2);

  /* Outport: '<Root>/OutCeiling' incorporates:
   *  Inport: '<Root>/In1'
   *  Inport: '<Root>/In2'
   *  Product: '<Root>/Divide Ceiling'
   */
  *rty_OutCeiling = div_ceiling_s16(*rtu_In1, *rtu_In2);
}

/* Model initialize function */
void product_rounding_initialize(void)
{
  /* (no initialization code required) */
}
