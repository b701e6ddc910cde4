/*
 * value_types_unsupported_data.c
 *
 * Code generated for model "value_types_unsupported".
 */

#include "value_types_unsupported.h"

/* Block parameters (default storage) */
P_value_types_unsupported_T value_types_unsupported_P = {
  3,                                   /* Expression: 3.5
                                        * Referenced by: '<Root>/Half Constant'
                                        */
  0,                                   /* Expression: 0.5
                                        * Referenced by: '<Root>/Half Gain'
                                        */
  1U,                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Half Flag'
                                        */
  2.0                                  /* Expression: 2
                                        * Referenced by: '<Root>/Zone Gain'
                                        */
};
