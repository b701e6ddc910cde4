/*
 * separate_update_data.c
 *
 * Code generated for model "separate_update".
 */

#include "separate_update.h"

/* Block parameters (default storage) */
P_separate_update_T separate_update_P = {
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
};
