/*
 * mixed_step_types.h
 *
 * Code generated for model "mixed_step".
 */

#ifndef MIXED_STEP_TYPES_H
#define MIXED_STEP_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Status_
#define DEFINED_TYPEDEF_FOR_Status_

typedef struct {
  real_T command;
  real_T error;
} Status;

#endif

#endif                                 /* MIXED_STEP_TYPES_H */
