/*
 * refmodel_update.h
 *
 * Code generated for model "refmodel_update".
 */

#ifndef REFMODEL_UPDATE_H
#define REFMODEL_UPDATE_H

#include "ktxtypes.h"
#include "filter.h"

/* Block signals (auto storage) */
typedef struct {
  real_T Filter1[3];                   /* '<Root>/Filter1' */
} B_refmodel_update_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  MdlrefDW_filter_T Filter1_InstanceData;/* '<Root>/Filter1' */
  MdlrefDW_filter_T Filter2_InstanceData;/* '<Root>/Filter2' */
} DW_refmodel_update_T;

/* Model entry point functions */
extern void refmodel_update_initialize(DW_refmodel_update_T *localDW);
extern void refmodel_update_output(const real_T rtu_In1[3], real_T rty_Out1[3], real_T rty_Out2[3],
  B_refmodel_update_T *localB, DW_refmodel_update_T *localDW);
extern void refmodel_update_update(const real_T rtu_In1[3], B_refmodel_update_T *localB,
  DW_refmodel_update_T *localDW);

#endif                                 /* REFMODEL_UPDATE_H */
