/*
 * value_types_unsupported.h
 *
 * Code generated for model "value_types_unsupported".
 */

#ifndef VALUE_TYPES_UNSUPPORTED_H
#define VALUE_TYPES_UNSUPPORTED_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  boolean_T HalfFlag_DSTATE;           /* '<Root>/Half Flag' */
} DW_value_types_unsupported_T;

/* Parameters (default storage) */
typedef struct {
  int8_T HalfConstant_Value;           /* Expression: 3.5
                                        * Referenced by: '<Root>/Half Constant'
                                        */
  int8_T HalfGain_Gain;                /* Expression: 0.5
                                        * Referenced by: '<Root>/Half Gain'
                                        */
  boolean_T HalfFlag_InitialCondition; /* Expression: 0.5
                                        * Referenced by: '<Root>/Half Flag'
                                        */
  real_T ZoneGain_Gain;                /* Expression: 2
                                        * Referenced by: '<Root>/Zone Gain'
                                        */
} P_value_types_unsupported_T;

/* Block parameters (default storage) */
extern P_value_types_unsupported_T value_types_unsupported_P;

/* Model entry point functions */
extern void value_types_unsupported_initialize(DW_value_types_unsupported_T *localDW);
extern void value_types_unsupported_step(const int8_T *rtu_In1, const real_T *rtu_In2, const boolean_T *rtu_In3, int8_T *rty_Out1, int8_T *rty_Out2, boolean_T *rty_Out3, real_T *rty_Out4, real_T *rty_Out5, DW_value_types_unsupported_T *localDW);

#endif                                 /* VALUE_TYPES_UNSUPPORTED_H */
