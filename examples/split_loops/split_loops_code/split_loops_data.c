/*
 * split_loops_data.c
 *
 * Code generated for model "split_loops".
 */

#include "split_loops.h"

/* Block parameters (default storage) */
P_split_loops_T split_loops_P = {
  2.0,                                 /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  3.0                                  /* Expression: 3
                                        * Referenced by: '<Root>/Gain1'
                                        */
};
