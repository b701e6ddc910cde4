/*
 * separate_signal_data.c
 *
 * Code generated for model "separate_signal".
 */

#include "separate_signal.h"

/* Block parameters (default storage) */
P_separate_signal_T separate_signal_P = {
  2.0,                                 /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
};
