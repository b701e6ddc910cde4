/*
 * float_to_integer_data.c
 *
 * Code generated for model "float_to_integer".
 */

#include "float_to_integer.h"

/* Block parameters (default storage) */
P_float_to_integer_T float_to_integer_P = {
  0                                    /* Expression: 0
                                        * Referenced by: '<Root>/Switch'
                                        */
};
