/*
 * data_store_read.c
 *
 * Code generated for model "data_store_read".
 */

#include "data_store_read.h"

/* Model step function */
void data_store_read_step(real_T *rty_Out1, DW_data_store_read_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  DataStoreRead: '<Root>/Data Store Read'
   */
  *rty_Out1 = localDW->DataStoreMemory;
}

/* Model initialize function */
void data_store_read_initialize(DW_data_store_read_T *localDW)
{
  /* Start for DataStoreMemory: '<Root>/Data Store Memory' */
  localDW->DataStoreMemory = data_store_read_P.DataStoreMemory_InitialValue;
}
