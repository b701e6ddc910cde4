/*
 * thermostat.c
 *
 * Code generated for model "thermostat".
 */

#include "thermostat.h"

/* Model output function */
void thermostat_output(const real_T *rtu_Temp, const real_T *rtu_Setpoint, const boolean_T *rtu_Enable,
  real_T *rty_Heater, boolean_T *rty_Heating)
{
  boolean_T rtb_Heat;

  /* Logic: '<Root>/Heat' incorporates:
   *  Inport: '<Root>/Enable'
   *  Inport: '<Root>/Setpoint'
   *  Inport: '<Root>/Temp'
   *  RelationalOperator: '<Root>/Below'
   */
  rtb_Heat = ((*rtu_Temp < *rtu_Setpoint) && *rtu_Enable);

  /* Switch: '<Root>/Power' incorporates:
   *  Constant: '<Root>/Off'
   *  Constant: '<Root>/On'
   *  Outport: '<Root>/Heater'
   */
  if (rtb_Heat) {
    *rty_Heater = thermostat_P.On_Value;
  } else {
    *rty_Heater = thermostat_P.Off_Value;
  }

  /* End of Switch: '<Root>/Power' */

  /* Outport: '<Root>/Heating' */
  *rty_Heating = rtb_Heat;
}

/* Model initialize function */
void thermostat_initialize(void)
{
  /* (no initialization code required) */
}
