/*
 * filter.c
 *
 * Code generated for model "filter", referenced by other models.
 */

#include "filter.h"

/* Output for referenced model: 'filter' */
void filter_output(real_T rty_Out1[3], DW_filter_f_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  UnitDelay: '<Root>/Delay'
   */
  rty_Out1[0] = localDW->Delay_DSTATE[0];
  rty_Out1[1] = localDW->Delay_DSTATE[1];
  rty_Out1[2] = localDW->Delay_DSTATE[2];
}

/* Update for referenced model: 'filter' */
void filter_update(const real_T rtu_In1[3], DW_filter_f_T *localDW)
{
  /* Update for UnitDelay: '<Root>/Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->Delay_DSTATE[0] = rtu_In1[0];
  localDW->Delay_DSTATE[1] = rtu_In1[1];
  localDW->Delay_DSTATE[2] = rtu_In1[2];
}

/* System initialize for referenced model: 'filter' */
void filter_initialize(DW_filter_f_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Delay' */
  localDW->Delay_DSTATE[0] = 1.0;
  localDW->Delay_DSTATE[1] = 2.0;
  localDW->Delay_DSTATE[2] = 3.0;
}
