/*
 * single_precision_data.c
 *
 * Code generated for model "single_precision".
 */

#include "single_precision.h"

/* Block parameters (default storage) */
P_single_precision_T single_precision_P = {
  31,                                  /* Expression: 31
                                        * Referenced by: '<Root>/Offset'
                                        */
  0.1F                                 /* Expression: 0.1
                                        * Referenced by: '<Root>/Tenth'
                                        */
};
