/*
 * vector_loop_data.c
 *
 * Code generated for model "vector_loop".
 */

#include "vector_loop.h"

/* Block parameters (default storage) */
P_vector_loop_T vector_loop_P = {
  1.0,                                 /* Expression: 1
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0 } /* Expression: [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16]
                                        * Referenced by: '<Root>/Gain'
                                        */
};
