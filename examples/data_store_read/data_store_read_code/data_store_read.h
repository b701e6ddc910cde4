/*
 * data_store_read.h
 *
 * Code generated for model "data_store_read".
 */

#ifndef DATA_STORE_READ_H
#define DATA_STORE_READ_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T DataStoreMemory;              /* '<Root>/Data Store Memory' */
} DW_data_store_read_T;

/* Parameters (default storage) */
typedef struct {
  real_T DataStoreMemory_InitialValue; /* Expression: 2.5
                                        * Referenced by: '<Root>/Data Store Memory'
                                        */
} P_data_store_read_T;

/* Block parameters (default storage) */
extern P_data_store_read_T data_store_read_P;

/* Model entry point functions */
extern void data_store_read_initialize(DW_data_store_read_T *localDW);
extern void data_store_read_step(real_T *rty_Out1, DW_data_store_read_T *localDW);

#endif                                 /* DATA_STORE_READ_H */
