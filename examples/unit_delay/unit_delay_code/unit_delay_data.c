/*
 * unit_delay_data.c
 *
 * Code generated for model "unit_delay".
 */

#include "unit_delay.h"

/* Block parameters (default storage) */
P_unit_delay_T unit_delay_P = {
  1.5                                  /* Expression: 1.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
};
