/*
 * data_type_conversion.h
 *
 * Code generated for model "data_type_conversion".
 */

#ifndef DATA_TYPE_CONVERSION_H
#define DATA_TYPE_CONVERSION_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void data_type_conversion_initialize(void);
extern void data_type_conversion_output(const real_T *rtu_In1, int16_T *rty_Out1);

#endif                                 /* DATA_TYPE_CONVERSION_H */
