/*
 * accumulator.c
 *
 * Code generated for model "accumulator".
 */

#include "accumulator.h"

/* Model step function */
void accumulator_step(const real_T *rtu_In1, real_T *rty_Out1, real_T *rty_Previous, DW_accumulator_T *localDW)
{
  real_T rtb_Saturation;

  /* Outport: '<Root>/Previous' incorporates:
   *  DataStoreRead: '<Root>/Read'
   */
  *rty_Previous = localDW->Accumulator;

  /* Sum: '<Root>/Sum' incorporates:
   *  DataStoreRead: '<Root>/Read'
   *  Inport: '<Root>/In1'
   */
  rtb_Saturation = localDW->Accumulator + *rtu_In1;

  /* Saturate: '<Root>/Saturation' */
  if (rtb_Saturation >= accumulator_P.Saturation_UpperSat) {
    rtb_Saturation = accumulator_P.Saturation_UpperSat;
  } else if (rtb_Saturation <= accumulator_P.Saturation_LowerSat) {
    rtb_Saturation = accumulator_P.Saturation_LowerSat;
  }

  /* End of Saturate: '<Root>/Saturation' */

  /* DataStoreWrite: '<Root>/Write' */
  localDW->Accumulator = rtb_Saturation;

  /* Outport: '<Root>/Out1' */
  *rty_Out1 = rtb_Saturation;
}

/* Model initialize function */
void accumulator_initialize(DW_accumulator_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Accumulator' */
  localDW->Accumulator = accumulator_P.Accumulator_InitialValue;
}
