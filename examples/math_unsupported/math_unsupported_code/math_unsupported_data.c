/*
 * math_unsupported_data.c
 *
 * Code generated for model "math_unsupported".
 */

#include "math_unsupported.h"

/* Block parameters (default storage) */
P_math_unsupported_T math_unsupported_P = {
  { 1.0, 2.0, 3.0 },                   /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Limits'
                                        */
  { -1.0, -2.0, -3.0 },                /* Expression: [-1 -2 -3]
                                        * Referenced by: '<Root>/Wide Limits'
                                        */
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Wide Switch'
                                        */
};
