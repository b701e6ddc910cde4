/*
 * data_store_write.c
 *
 * Code generated for model "data_store_write".
 */

#include "data_store_write.h"

/* Model step function */
void data_store_write_step(const real_T *rtu_In1, DW_data_store_write_T *localDW)
{
  /* DataStoreWrite: '<Root>/Data Store Write' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->DataStoreMemory = *rtu_In1;
}

/* Model initialize function */
void data_store_write_initialize(DW_data_store_write_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Data Store Memory': the initial value
   * is zero, which the states structure holds already.
   */
}
