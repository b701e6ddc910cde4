/*
 * minmax_vector.h
 *
 * Code generated for model "minmax_vector".
 */

#ifndef MINMAX_VECTOR_H
#define MINMAX_VECTOR_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void minmax_vector_initialize(void);
extern void minmax_vector_output(const real_T rtu_In1[3], const int16_T rtu_In2[4], real_T *rty_Out1, int16_T *rty_Out2);

#endif                                 /* MINMAX_VECTOR_H */
