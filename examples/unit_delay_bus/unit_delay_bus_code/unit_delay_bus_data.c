/*
 * unit_delay_bus_data.c
 *
 * Code generated for model "unit_delay_bus".
 */

#include "unit_delay_bus.h"

/* Block parameters (default storage) */
P_unit_delay_bus_T unit_delay_bus_P = {
  { { 5.0, 5.0 }, 5 },                 /* Expression: 5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  { { 7.0, 7.0 }, 7 }                  /* Expression: 7
                                        * Referenced by: '<Root>/Constant'
                                        */
};
