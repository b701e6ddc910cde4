/*
 * state_unsupported_types.h
 *
 * Code generated for model "state_unsupported".
 */

#ifndef STATE_UNSUPPORTED_TYPES_H
#define STATE_UNSUPPORTED_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Pair_
#define DEFINED_TYPEDEF_FOR_Pair_

/* The step function writes v from rtu_In2[0] alone and s from rtu_In1. */
typedef struct {
  real_T v;
  real_T s;
} Pair;

#endif

#ifndef DEFINED_TYPEDEF_FOR_Triple_
#define DEFINED_TYPEDEF_FOR_Triple_

/* The step function copies all three rtu_In2 elements into v, and rtu_In2[0] again into s. */
typedef struct {
  real_T v[3];
  real_T s;
} Triple;

#endif

#endif                                 /* STATE_UNSUPPORTED_TYPES_H */
