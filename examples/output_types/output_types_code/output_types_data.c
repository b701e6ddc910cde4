/*
 * output_types_data.c
 *
 * Code generated for model "output_types".
 */

#include "output_types.h"

/* Block parameters (default storage) */
P_output_types_T output_types_P = {
  100,                                 /* Expression: 100
                                        * Referenced by: '<Root>/Gain'
                                        */
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Switch'
                                        */
};
