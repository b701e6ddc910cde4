/*
 * pointer_vector_state_data.c
 *
 * Code generated for model "pointer_vector_state".
 */

#include "pointer_vector_state.h"

/* Block parameters (default storage) */
P_pointer_vector_state_T pointer_vector_state_P = {
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
};
