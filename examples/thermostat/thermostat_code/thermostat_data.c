/*
 * thermostat_data.c
 *
 * Code generated for model "thermostat".
 */

#include "thermostat.h"

/* Block parameters (default storage) */
P_thermostat_T thermostat_P = {
  1.5,                                 /* Expression: 1.5
                                        * Referenced by: '<Root>/On'
                                        */
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Off'
                                        */
};
