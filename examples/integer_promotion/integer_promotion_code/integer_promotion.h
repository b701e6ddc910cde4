/*
 * integer_promotion.h
 *
 * Code generated for model "integer_promotion".
 */

#ifndef INTEGER_PROMOTION_H
#define INTEGER_PROMOTION_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  int8_T Gainint8_Gain;                /* Expression: 3
                                        * Referenced by: '<Root>/Gain int8'
                                        */
  uint8_T Gainuint8_Gain;              /* Expression: 5
                                        * Referenced by: '<Root>/Gain uint8'
                                        */
} P_integer_promotion_T;

/* Block parameters (default storage) */
extern P_integer_promotion_T integer_promotion_P;

/* Model entry point functions */
extern void integer_promotion_initialize(void);
extern void integer_promotion_output(const int16_T *rtu_In1, const int16_T *rtu_In2, const int8_T *rtu_In3, const int8_T *rtu_In4, const int8_T *rtu_In5, const uint8_T *rtu_In6, const uint16_T *rtu_In7, int16_T *rty_Out1, boolean_T *rty_Out2, boolean_T *rty_Out3, boolean_T *rty_Out4, uint16_T *rty_Out5);

#endif                                 /* INTEGER_PROMOTION_H */
