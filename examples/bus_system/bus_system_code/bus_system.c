/*
 * bus_system.c
 *
 * Code generated for model "bus_system".
 */

#include "bus_system.h"

/* Model output function */
void bus_system_output(const real_T *rtu_pos, const real_T *rtu_vel, const real_T *rtu_time, const real_T *rtu_offset,
  real_T *rty_ScaledVel, real_T *rty_Time, Frame *rty_FrameOut)
{
  Frame rtb_FrameBus;

  /* BusCreator: '<Root>/Frame Bus' incorporates:
   *  BusCreator: '<Root>/Meas Bus'
   *  Inport: '<Root>/time'
   *  Inport: '<Root>/vel'
   */
  rtb_FrameBus.meas.vel = *rtu_vel;
  rtb_FrameBus.time = *rtu_time;

  /* Outport: '<Root>/ScaledVel' incorporates:
   *  BusSelector: '<Root>/Selector'
   *  Gain: '<Root>/Scale'
   */
  *rty_ScaledVel = bus_system_P.Scale_Gain * rtb_FrameBus.meas.vel;

  /* Outport: '<Root>/Time' incorporates:
   *  BusSelector: '<Root>/Selector'
   */
  *rty_Time = rtb_FrameBus.time;

  /* BusAssignment: '<Root>/Assign' incorporates:
   *  Inport: '<Root>/offset'
   *  Inport: '<Root>/pos'
   *  Outport: '<Root>/FrameOut'
   *  Sum: '<Root>/Corrected'
   */
  rty_FrameOut->meas.pos = *rtu_pos + *rtu_offset;
  rty_FrameOut->meas.vel = rtb_FrameBus.meas.vel;
  rty_FrameOut->time = rtb_FrameBus.time;
}

/* Model initialize function */
void bus_system_initialize(void)
{
  /* (no initialization code required) */
}
