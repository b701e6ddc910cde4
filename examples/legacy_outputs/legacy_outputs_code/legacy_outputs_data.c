/*
 * legacy_outputs_data.c
 *
 * Code generated for model "legacy_outputs".
 */

#include "legacy_outputs.h"

/* Block parameters (default storage) */
P_legacy_outputs_T legacy_outputs_P = {
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Bounds'
                                        */
};
