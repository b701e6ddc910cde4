/*
 * output_types_unsupported_data.c
 *
 * Code generated for model "output_types_unsupported".
 */

#include "output_types_unsupported.h"

/* Block parameters (default storage) */
P_output_types_unsupported_T output_types_unsupported_P = {
  2.5                                  /* Expression: 2.5
                                        * Referenced by: '<Root>/Gain'
                                        */
};
