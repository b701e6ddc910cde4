/*
 * switch_data.c
 *
 * Code generated for model "switch".
 */

#include "switch.h"

/* Block parameters (default storage) */
P_switch_T switch_P = {
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Switch'
                                        */
};
