/*
 * pointer_output_data.c
 *
 * Code generated for model "pointer_output".
 */

#include "pointer_output.h"

/* Block parameters (default storage) */
P_pointer_output_T pointer_output_P = {
  2.5                                  /* Expression: 2.5
                                        * Referenced by: '<Root>/Gain'
                                        */
};
