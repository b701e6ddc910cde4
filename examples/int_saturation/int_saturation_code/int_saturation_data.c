/*
 * int_saturation_data.c
 *
 * Code generated for model "int_saturation".
 */

#include "int_saturation.h"

/* Block parameters (default storage) */
P_int_saturation_T int_saturation_P = {
  4                                    /* Expression: 4
                                        * Referenced by: '<Root>/Gain'
                                        */
};
