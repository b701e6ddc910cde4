/*
 * reset_state_data.c
 *
 * Code generated for model "reset_state", referenced by other models.
 */

#include "reset_state.h"

/* Block parameters (default storage) */
P_reset_state_T reset_state_P = {
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Delay'
                                        */
  1.5,                                 /* Expression: 1.5
                                        * Referenced by: '<Root>/Hold'
                                        */
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Store'
                                        */
};
