/*
 * refmodel_update.c
 *
 * Code generated for model "refmodel_update".
 */

#include "refmodel_update.h"

/* Model output function */
void refmodel_update_output(const real_T rtu_In1[3], real_T rty_Out1[3], real_T rty_Out2[3],
  B_refmodel_update_T *localB, DW_refmodel_update_T *localDW)
{
  /* ModelReference: '<Root>/Filter1' */
  filter_output(localB->Filter1, &(localDW->Filter1_InstanceData.rtdw));

  /* ModelReference: '<Root>/Filter2' */
  filter_output(rty_Out2, &(localDW->Filter2_InstanceData.rtdw));

  /* Outport: '<Root>/Out1' */
  rty_Out1[0] = localB->Filter1[0];
  rty_Out1[1] = localB->Filter1[1];
  rty_Out1[2] = localB->Filter1[2];
}

/* Model update function */
void refmodel_update_update(const real_T rtu_In1[3], B_refmodel_update_T *localB, DW_refmodel_update_T *localDW)
{
  /* Update for ModelReference: '<Root>/Filter1' incorporates:
   *  Inport: '<Root>/In1'
   */
  filter_update(rtu_In1, &(localDW->Filter1_InstanceData.rtdw));

  /* Update for ModelReference: '<Root>/Filter2' */
  filter_update(localB->Filter1, &(localDW->Filter2_InstanceData.rtdw));
}

/* Model initialize function */
void refmodel_update_initialize(DW_refmodel_update_T *localDW)
{
  /* Model Initialize function for ModelReference Block: '<Root>/Filter1' */
  filter_initialize(&(localDW->Filter1_InstanceData.rtdw));

  /* Model Initialize function for ModelReference Block: '<Root>/Filter2' */
  filter_initialize(&(localDW->Filter2_InstanceData.rtdw));
}
