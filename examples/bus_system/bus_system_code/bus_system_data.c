/*
 * bus_system_data.c
 *
 * Code generated for model "bus_system".
 */

#include "bus_system.h"

/* Block parameters (default storage) */
P_bus_system_T bus_system_P = {
  0.5                                  /* Expression: 0.5
                                        * Referenced by: '<Root>/Scale'
                                        */
};
