/*
 * precision_data_data.c
 *
 * Code generated for model "precision_data".
 */

#include "precision_data.h"

/* Block parameters (default storage) */
P_precision_data_T precision_data_P = {
  0.1                                  /* Expression: 0.1
                                        * Referenced by: '<Root>/Gain'
                                        */
};
