/*
 * rounding_modes.c
 *
 * Code generated for model "rounding_modes".
 */

#include <math.h>
#include "rounding_modes.h"

/* Model output function */
void rounding_modes_output(const real_T *rtu_In1, int16_T *rty_OutZero, int16_T *rty_OutCeiling, int16_T
  *rty_OutNearest, int16_T *rty_OutRound, int16_T *rty_OutConvergent)
{
  real_T tmp;
  real_T tmp_0;
  real_T tmp_1;
  real_T tmp_2;
  real_T tmp_3;

  /* DataTypeConversion: '<Root>/To Zero' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/OutZero'
   */
  tmp = *rtu_In1;
  if (tmp < 32768.0) {
    if (tmp >= -32768.0) {
      *rty_OutZero = (int16_T)tmp;
    } else {
      *rty_OutZero = -32768;
    }
  } else {
    *rty_OutZero = 32767;
  }

  /* DataTypeConversion: '<Root>/To Ceiling' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/OutCeiling'
   */
  tmp_0 = ceil(*rtu_In1);
  if (tmp_0 < 32768.0) {
    if (tmp_0 >= -32768.0) {
      *rty_OutCeiling = (int16_T)tmp_0;
    } else {
      *rty_OutCeiling = -32768;
    }
  } else {
    *rty_OutCeiling = 32767;
  }

  /* DataTypeConversion: '<Root>/To Nearest' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/OutNearest'
   */
  tmp_1 = floor(*rtu_In1 + 0.5);
  if (tmp_1 < 32768.0) {
    if (tmp_1 >= -32768.0) {
      *rty_OutNearest = (int16_T)tmp_1;
    } else {
      *rty_OutNearest = -32768;
    }
  } else {
    *rty_OutNearest = 32767;
  }

  /* DataTypeConversion: '<Root>/To Round' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/OutRound'
   */
  if (*rtu_In1 < 0.0) {
    tmp_2 = ceil(*rtu_In1 - 0.5);
  } else {
    tmp_2 = floor(*rtu_In1 + 0.5);
  }

  if (tmp_2 < 32768.0) {
    if (tmp_2 >= -32768.0) {
      *rty_OutRound = (int16_T)tmp_2;
    } else {
      *rty_OutRound = -32768;
    }
  } else {
    *rty_OutRound = 32767;
  }

  /* DataTypeConversion: '<Root>/To Convergent' incorporates:
   *  Inport: '<Root>/In1'
   *  Outport: '<Root>/OutConvergent'
   */
  tmp_3 = floor(*rtu_In1 + 0.5);
  if ((tmp_3 - *rtu_In1 == 0.5) && (fmod(tmp_3, 2.0) != 0.0)) {
    tmp_3 = tmp_3 - 1.0;
  }

  if (tmp_3 < 32768.0) {
    if (tmp_3 >= -32768.0) {
      *rty_OutConvergent = (int16_T)tmp_3;
    } else {
      *rty_OutConvergent = -32768;
    }
  } else {
    *rty_OutConvergent = 32767;
  }
}

/* Model initialize function */
void rounding_modes_initialize(void)
{
  /* (no initialization code required) */
}
