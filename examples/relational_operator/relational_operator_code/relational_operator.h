/*
 * relational_operator.h
 *
 * Code generated for model "relational_operator".
 */

#ifndef RELATIONAL_OPERATOR_H
#define RELATIONAL_OPERATOR_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void relational_operator_initialize(void);
extern void relational_operator_output(const real_T *rtu_In1, const real_T *rtu_In2, boolean_T *rty_Out1);

#endif                                 /* RELATIONAL_OPERATOR_H */
