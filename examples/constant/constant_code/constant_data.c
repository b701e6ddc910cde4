/*
 * constant_data.c
 *
 * Code generated for model "constant".
 */

#include "constant.h"

/* Block parameters (default storage) */
P_constant_T constant_P = {
  3.5,                                 /* Expression: 3.5
                                        * Referenced by: '<Root>/Constant'
                                        */
  { 1.0, -2.0, 4.0 },                  /* Expression: [1 -2 4]
                                        * Referenced by: '<Root>/Constant1'
                                        */
  1U                                   /* Expression: 1
                                        * Referenced by: '<Root>/Constant2'
                                        */
};
