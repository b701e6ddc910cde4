/*
 * mixed_update_types.h
 *
 * Code generated for model "mixed_update".
 */

#ifndef MIXED_UPDATE_TYPES_H
#define MIXED_UPDATE_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Command_
#define DEFINED_TYPEDEF_FOR_Command_

typedef struct {
  real_T target;
  real_T rate;
  int8_T mode;
} Command;

#endif

#endif                                 /* MIXED_UPDATE_TYPES_H */
