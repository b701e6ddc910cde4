/*
 * thermostat.h
 *
 * Code generated for model "thermostat".
 */

#ifndef THERMOSTAT_H
#define THERMOSTAT_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T On_Value;                     /* Expression: 1.5
                                        * Referenced by: '<Root>/On'
                                        */
  real_T Off_Value;                    /* Expression: 0
                                        * Referenced by: '<Root>/Off'
                                        */
} P_thermostat_T;

/* Block parameters (default storage) */
extern P_thermostat_T thermostat_P;

/* Model entry point functions */
extern void thermostat_initialize(void);
extern void thermostat_output(const real_T *rtu_Temp, const real_T *rtu_Setpoint, const boolean_T *rtu_Enable, real_T *rty_Heater, boolean_T *rty_Heating);

#endif                                 /* THERMOSTAT_H */
