/*
 * pid_controller.c
 *
 * Code generated for model "pid_controller".
 */

#include "pid_controller.h"

/* Model step function */
void pid_controller_step(const real_T *rtu_Ref, const real_T *rtu_Meas, real_T *rty_u, real_T *rty_e,
  B_pid_controller_T *localB, DW_pid_controller_T *localDW)
{
  real_T rtb_Sum3;

  /* Sum: '<Root>/Sum' incorporates:
   *  Inport: '<Root>/Meas'
   *  Inport: '<Root>/Ref'
   */
  localB->Sum = *rtu_Ref - *rtu_Meas;

  /* Sum: '<Root>/Sum3' incorporates:
   *  Gain: '<Root>/Kd'
   *  Gain: '<Root>/Kp'
   *  Sum: '<Root>/Diff'
   *  Sum: '<Root>/Sum2'
   *  UnitDelay: '<Root>/Integrator'
   *  UnitDelay: '<Root>/Prev Error'
   */
  rtb_Sum3 = (pid_controller_P.Kp_Gain * localB->Sum + localDW->Integrator_DSTATE) + pid_controller_P.Kd_Gain * (localB->Sum - localDW->PrevError_DSTATE);

  /* Saturate: '<Root>/Saturation' */
  if (rtb_Sum3 >= pid_controller_P.Saturation_UpperSat) {
    /* Outport: '<Root>/u' */
    *rty_u = pid_controller_P.Saturation_UpperSat;
  } else if (rtb_Sum3 <= pid_controller_P.Saturation_LowerSat) {
    /* Outport: '<Root>/u' */
    *rty_u = pid_controller_P.Saturation_LowerSat;
  } else {
    /* Outport: '<Root>/u' */
    *rty_u = rtb_Sum3;
  }

  /* End of Saturate: '<Root>/Saturation' */

  /* Outport: '<Root>/e' */
  *rty_e = localB->Sum;

  /* Update for UnitDelay: '<Root>/Integrator' incorporates:
   *  Gain: '<Root>/Ki'
   *  Sum: '<Root>/Sum1'
   */
  localDW->Integrator_DSTATE += pid_controller_P.Ki_Gain * localB->Sum;

  /* Update for UnitDelay: '<Root>/Prev Error' */
  localDW->PrevError_DSTATE = localB->Sum;
}

/* Model initialize function */
void pid_controller_initialize(DW_pid_controller_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Integrator' and '<Root>/Prev Error': both
   * initial values are zero, which the states structure holds already.
   */
}
