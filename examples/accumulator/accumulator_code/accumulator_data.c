/*
 * accumulator_data.c
 *
 * Code generated for model "accumulator".
 */

#include "accumulator.h"

/* Block parameters (default storage) */
P_accumulator_T accumulator_P = {
  10.0,                                /* Expression: 10
                                        * Referenced by: '<Root>/Accumulator'
                                        */
  100.0,                               /* Expression: 100
                                        * Referenced by: '<Root>/Saturation'
                                        */
  -100.0                               /* Expression: -100
                                        * Referenced by: '<Root>/Saturation'
                                        */
};
