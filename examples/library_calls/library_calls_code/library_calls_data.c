/*
 * library_calls_data.c
 *
 * Code generated for model "library_calls".
 */

#include "library_calls.h"

/* Block parameters (default storage) */
P_library_calls_T library_calls_P = {
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  2.0                                  /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
};
