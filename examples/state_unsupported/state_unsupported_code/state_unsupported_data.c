/*
 * state_unsupported_data.c
 *
 * Code generated for model "state_unsupported".
 */

#include "state_unsupported.h"

/* Block parameters (default storage) */
P_state_unsupported_T state_unsupported_P = {
  { 1.0, 2.0, 3.0 },                   /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Initial Delay'
                                        */
  { 1.0, 2.0, 3.0 },                   /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Constant'
                                        */
  { 1.0, 2.0, 3.0 },                   /* Expression: [1 2 3]
                                        * Referenced by: '<Root>/Wide Store'
                                        */
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Vector Store'
                                        */
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Wide Update Delay'
                                        */
};
