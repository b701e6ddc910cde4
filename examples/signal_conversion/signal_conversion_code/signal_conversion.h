/*
 * signal_conversion.h
 *
 * Code generated for model "signal_conversion".
 */

#ifndef SIGNAL_CONVERSION_H
#define SIGNAL_CONVERSION_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void signal_conversion_initialize(void);
extern void signal_conversion_output(const real_T rtu_In1[3], real_T rty_Out1[3]);

#endif                                 /* SIGNAL_CONVERSION_H */
