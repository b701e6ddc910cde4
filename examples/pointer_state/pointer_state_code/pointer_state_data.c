/*
 * pointer_state_data.c
 *
 * Code generated for model "pointer_state".
 */

#include "pointer_state.h"

/* Block parameters (default storage) */
P_pointer_state_T pointer_state_P = {
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
};
