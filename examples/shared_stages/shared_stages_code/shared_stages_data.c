/*
 * shared_stages_data.c
 *
 * Code generated for model "shared_stages".
 */

#include "shared_stages.h"

/* Block parameters (default storage) */
P_shared_stages_T shared_stages_P = {
  0.11,                                /* Expression: 0.11
                                        * Referenced by: '<Root>/Gain1'
                                        */
  0.12,                                /* Expression: 0.12
                                        * Referenced by: '<Root>/Gain2'
                                        */
  0.13,                                /* Expression: 0.13
                                        * Referenced by: '<Root>/Gain3'
                                        */
  0.14,                                /* Expression: 0.14
                                        * Referenced by: '<Root>/Gain4'
                                        */
  0.15,                                /* Expression: 0.15
                                        * Referenced by: '<Root>/Gain5'
                                        */
  0.16,                                /* Expression: 0.16
                                        * Referenced by: '<Root>/Gain6'
                                        */
  0.17,                                /* Expression: 0.17
                                        * Referenced by: '<Root>/Gain7'
                                        */
  0.18                                 /* Expression: 0.18
                                        * Referenced by: '<Root>/Gain8'
                                        */
};
