/*
 * mixed_step_data.c
 *
 * Code generated for model "mixed_step".
 */

#include "mixed_step.h"

/* Block parameters (default storage) */
P_mixed_step_T mixed_step_P = {
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Integrator'
                                        */
  2.5,                                 /* Expression: 2.5
                                        * Referenced by: '<Root>/Kp'
                                        */
  -1.0,                                /* Expression: -1
                                        * Referenced by: '<Root>/Hold'
                                        */
  10.0,                                /* Expression: 10
                                        * Referenced by: '<Root>/Limit'
                                        */
  -10.0,                               /* Expression: -10
                                        * Referenced by: '<Root>/Limit'
                                        */
  1.0,                                 /* Expression: 1
                                        * Referenced by: '<Root>/Peak'
                                        */
  3.0,                                 /* Expression: 3
                                        * Referenced by: '<Root>/Scale'
                                        */
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/History'
                                        */
};
