/*
 * gain_data.c
 *
 * Code generated for model "gain".
 */

#include "gain.h"

/* Block parameters (default storage) */
P_gain_T gain_P = {
  2.0                                  /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
};
