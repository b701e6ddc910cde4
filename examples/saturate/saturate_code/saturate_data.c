/*
 * saturate_data.c
 *
 * Code generated for model "saturate".
 */

#include "saturate.h"

/* Block parameters (default storage) */
P_saturate_T saturate_P = {
  0.5,                                 /* Expression: 0.5
                                        * Referenced by: '<Root>/Saturation'
                                        */
  -0.5                                 /* Expression: -0.5
                                        * Referenced by: '<Root>/Saturation'
                                        */
};
