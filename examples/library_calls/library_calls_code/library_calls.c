/*
 * library_calls.c
 *
 * Code generated for model "library_calls".
 */

#include <string.h>
#include "library_calls.h"

/* Model step function */
void library_calls_step(const real_T rtu_In1[16], real_T rty_Out1[16], B_library_calls_T *localB,
  DW_library_calls_T *localDW)
{
  real_T rtb_Sum[16];
  int32_T i;
  for (i = 0; i < 16; i++) {
    /* Gain: '<Root>/Gain' incorporates:
     *  Inport: '<Root>/In1'
     */
    localB->Gain[i] = library_calls_P.Gain_Gain * rtu_In1[i];

    /* Sum: '<Root>/Sum' incorporates:
     *  UnitDelay: '<Root>/Unit Delay'
     */
    rtb_Sum[i] = localB->Gain[i] + localDW->UnitDelay_DSTATE[i];
  }

  /* Outport: '<Root>/Out1' */
  memcpy(&rty_Out1[0], &rtb_Sum[0], 16U * sizeof(real_T));

  /* Update for UnitDelay: '<Root>/Unit Delay' */
  memcpy(&localDW->UnitDelay_DSTATE[0], &rtb_Sum[0], sizeof(real_T) << 4U);
}

/* Model initialize function */
void library_calls_initialize(B_library_calls_T *localB, DW_library_calls_T *localDW)
{
  /* Registration code */

  /* block I/O */
  (void)memset(((void *)localB), 0, sizeof(B_library_calls_T));

  /* states (dwork) */
  (void)memset((void *)localDW, 0, sizeof(DW_library_calls_T));
}
