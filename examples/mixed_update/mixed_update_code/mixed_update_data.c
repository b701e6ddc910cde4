/*
 * mixed_update_data.c
 *
 * Code generated for model "mixed_update".
 */

#include "mixed_update.h"

/* Block parameters (default storage) */
P_mixed_update_T mixed_update_P = {
  2.0,                                 /* Expression: 2
                                        * Referenced by: '<Root>/State'
                                        */
  0,                                   /* Expression: 0
                                        * Referenced by: '<Root>/Zero'
                                        */
  5.0,                                 /* Expression: 5
                                        * Referenced by: '<Root>/Clamp'
                                        */
  -5.0,                                /* Expression: -5
                                        * Referenced by: '<Root>/Clamp'
                                        */
  0,                                   /* Expression: 0
                                        * Referenced by: '<Root>/Ticks'
                                        */
  1                                    /* Expression: 1
                                        * Referenced by: '<Root>/One'
                                        */
};
