/*
 * legacy_blocks.h
 *
 * Code generated for model "legacy_blocks".
 */

#ifndef LEGACY_BLOCKS_H
#define LEGACY_BLOCKS_H

#include "ktxtypes.h"
#include "legacy_functions.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T Accumulate_DWORK1;            /* '<Root>/Accumulate' */
} DW_legacy_blocks_T;

/* Model entry point functions */
extern void legacy_blocks_initialize(void);
extern void legacy_blocks_output(const real_T *rtu_In1, const real_T *rtu_In2, real_T *rty_Out1, real_T rty_Out2[2],
  Pair *rty_Out3, DW_legacy_blocks_T *localDW);

#endif                                 /* LEGACY_BLOCKS_H */
