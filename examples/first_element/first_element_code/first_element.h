/*
 * first_element.h
 *
 * Code generated for model "first_element".
 */

#ifndef FIRST_ELEMENT_H
#define FIRST_ELEMENT_H

#include "ktxtypes.h"

/* Parameters (default storage) */
typedef struct {
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
  real_T Gain1_Gain;                   /* Expression: 3
                                        * Referenced by: '<Root>/Gain1'
                                        */
} P_first_element_T;

/* Block parameters (default storage) */
extern P_first_element_T first_element_P;

/* Model entry point functions */
extern void first_element_initialize(void);
extern void first_element_output(const real_T *rtu_In1, const real_T rtu_In2[15], real_T rty_Out1[16]);

#endif                                 /* FIRST_ELEMENT_H */
