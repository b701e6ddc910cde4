/*
 * first_element_data.c
 *
 * Code generated for model "first_element".
 */

#include "first_element.h"

/* Block parameters (default storage) */
P_first_element_T first_element_P = {
  2.0,                                 /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  3.0                                  /* Expression: 3
                                        * Referenced by: '<Root>/Gain1'
                                        */
};
