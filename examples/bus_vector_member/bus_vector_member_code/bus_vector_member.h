/*
 * bus_vector_member.h
 *
 * Code generated for model "bus_vector_member".
 */

#ifndef BUS_VECTOR_MEMBER_H
#define BUS_VECTOR_MEMBER_H

#include "ktxtypes.h"
#include "bus_vector_member_types.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  Samples UnitDelay_DSTATE;            /* '<Root>/Unit Delay' */
} DW_bus_vector_member_T;

/* Parameters (default storage) */
typedef struct {
  Samples UnitDelay_InitialCondition;  /* Expression: 5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  real_T Gain_Gain;                    /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
} P_bus_vector_member_T;

/* Block parameters (default storage) */
extern P_bus_vector_member_T bus_vector_member_P;

/* Model entry point functions */
extern void bus_vector_member_initialize(DW_bus_vector_member_T *localDW);
extern void bus_vector_member_step(const real_T rtu_In1[3], const real_T *rtu_In2, Samples *rty_Out1, Samples *rty_Out2, real_T rty_Out3[3], DW_bus_vector_member_T *localDW);

#endif                                 /* BUS_VECTOR_MEMBER_H */
