/*
 * data_store_write.h
 *
 * Code generated for model "data_store_write".
 */

#ifndef DATA_STORE_WRITE_H
#define DATA_STORE_WRITE_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T DataStoreMemory;              /* '<Root>/Data Store Memory' */
} DW_data_store_write_T;

/* Parameters (default storage) */
typedef struct {
  real_T DataStoreMemory_InitialValue; /* Expression: 0
                                        * Referenced by: '<Root>/Data Store Memory'
                                        */
} P_data_store_write_T;

/* Block parameters (default storage) */
extern P_data_store_write_T data_store_write_P;

/* Model entry point functions */
extern void data_store_write_initialize(DW_data_store_write_T *localDW);
extern void data_store_write_step(const real_T *rtu_In1, DW_data_store_write_T *localDW);

#endif                                 /* DATA_STORE_WRITE_H */
