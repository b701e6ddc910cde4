/*
 * value_types_unsupported.c
 *
 * Code generated for model "value_types_unsupported".
 */

#include "value_types_unsupported.h"

/* Model step function */
void value_types_unsupported_step(const int8_T *rtu_In1, const real_T *rtu_In2, const boolean_T *rtu_In3, int8_T
  *rty_Out1, int8_T *rty_Out2, boolean_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, DW_value_types_unsupported_T
  *localDW)
{
  real_T rtb_DeadZone;

  /* Outport: '<Root>/Out1' incorporates:
   *  Constant: '<Root>/Half Constant'
   */
  *rty_Out1 = value_types_unsupported_P.HalfConstant_Value;

  /* Outport: '<Root>/Out2' incorporates:
   *  Gain: '<Root>/Half Gain'
   *  Inport: '<Root>/In1'
   */
  *rty_Out2 = (int8_T)(value_types_unsupported_P.HalfGain_Gain * *rtu_In1);

  /* Outport: '<Root>/Out3' incorporates:
   *  UnitDelay: '<Root>/Half Flag'
   */
  *rty_Out3 = localDW->HalfFlag_DSTATE;

  /* Outport: '<Root>/Out4' incorporates:
   *  Constant: '<Root>/Named Constant'
   */
  *rty_Out4 = 7.0;

  /* DeadZone: '<Root>/Dead Zone' incorporates:
   *  Inport: '<Root>/In2'
   */
  if (*rtu_In2 > 0.5) {
    rtb_DeadZone = *rtu_In2 - 0.5;
  } else if (*rtu_In2 >= -0.5) {
    rtb_DeadZone = 0.0;
  } else {
    rtb_DeadZone = *rtu_In2 - -0.5;
  }

  /* End of DeadZone: '<Root>/Dead Zone' */

  /* Outport: '<Root>/Out5' incorporates:
   *  Gain: '<Root>/Zone Gain'
   */
  *rty_Out5 = value_types_unsupported_P.ZoneGain_Gain * rtb_DeadZone;

  /* Update for UnitDelay: '<Root>/Half Flag' incorporates:
   *  Inport: '<Root>/In3'
   */
  localDW->HalfFlag_DSTATE = *rtu_In3;
}

/* Model initialize function */
void value_types_unsupported_initialize(DW_value_types_unsupported_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Half Flag' */
  localDW->HalfFlag_DSTATE = value_types_unsupported_P.HalfFlag_InitialCondition;
}
