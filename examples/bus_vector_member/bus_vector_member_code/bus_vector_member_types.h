/*
 * bus_vector_member_types.h
 *
 * Code generated for model "bus_vector_member".
 */

#ifndef BUS_VECTOR_MEMBER_TYPES_H
#define BUS_VECTOR_MEMBER_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Samples_
#define DEFINED_TYPEDEF_FOR_Samples_

typedef struct {
  real_T v[3];
  real_T s;
} Samples;

#endif

#endif                                 /* BUS_VECTOR_MEMBER_TYPES_H */
