/*
 * mixed_vector_data.c
 *
 * Code generated for model "mixed_vector".
 */

#include "mixed_vector.h"

/* Block parameters (default storage) */
P_mixed_vector_T mixed_vector_P = {
  { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 }, /* Expression: [1 2 3 4 5 6 7 8]
                                        * Referenced by: '<Root>/Scale'
                                        */
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Prev'
                                        */
};
