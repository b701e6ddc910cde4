/*
 * legacy_data.c
 *
 * Code generated for model "legacy".
 */

#include "legacy.h"

/* Block parameters (default storage) */
P_legacy_T legacy_P = {
  2.5                                  /* Expression: 2.5
                                        * Referenced by: '<Root>/Scale'
                                        */
};
