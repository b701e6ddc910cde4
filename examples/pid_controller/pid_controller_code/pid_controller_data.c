/*
 * pid_controller_data.c
 *
 * Code generated for model "pid_controller".
 */

#include "pid_controller.h"

/* Block parameters (default storage) */
P_pid_controller_T pid_controller_P = {
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Integrator'
                                        */
  0.0,                                 /* Expression: 0
                                        * Referenced by: '<Root>/Prev Error'
                                        */
  2.5,                                 /* Expression: 2.5
                                        * Referenced by: '<Root>/Kp'
                                        */
  0.1,                                 /* Expression: 0.1
                                        * Referenced by: '<Root>/Ki'
                                        */
  0.4,                                 /* Expression: 0.4
                                        * Referenced by: '<Root>/Kd'
                                        */
  10.0,                                /* Expression: 10
                                        * Referenced by: '<Root>/Saturation'
                                        */
  -10.0                                /* Expression: -10
                                        * Referenced by: '<Root>/Saturation'
                                        */
};
