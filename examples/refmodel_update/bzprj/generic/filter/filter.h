/*
 * filter.h
 *
 * Code generated for model "filter", referenced by other models.
 */

#ifndef FILTER_H
#define FILTER_H

#include "ktxtypes.h"

/* Block states (auto storage) for model 'filter' */
typedef struct {
  real_T Delay_DSTATE[3];              /* '<Root>/Delay' */
} DW_filter_f_T;

/* Instance data of model 'filter' */
typedef struct {
  DW_filter_f_T rtdw;
} MdlrefDW_filter_T;

/* Model reference entry point functions */
extern void filter_initialize(DW_filter_f_T *localDW);
extern void filter_output(real_T rty_Out1[3], DW_filter_f_T *localDW);
extern void filter_update(const real_T rtu_In1[3], DW_filter_f_T *localDW);

#endif                                 /* FILTER_H */
