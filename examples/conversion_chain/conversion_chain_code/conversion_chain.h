/*
 * conversion_chain.h
 *
 * Code generated for model "conversion_chain".
 */

#ifndef CONVERSION_CHAIN_H
#define CONVERSION_CHAIN_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  int32_T Triple_Gain;                 /* Expression: 3
                                        * Referenced by: '<Root>/Triple'
                                        */
} P_conversion_chain_T;

/* Block parameters (default storage) */
extern P_conversion_chain_T conversion_chain_P;

/* Model entry point functions */
extern void conversion_chain_initialize(void);
extern void conversion_chain_output(const int32_T *rtu_In1, const uint8_T *rtu_In2, const int16_T *rtu_In3, const int16_T *rtu_In4, const int16_T *rtu_In5, int32_T *rty_Out1, int16_T *rty_Out2, real_T *rty_Out3, int32_T *rty_Out4, int32_T *rty_Out5);

#endif                                 /* CONVERSION_CHAIN_H */
