/*
 * bus_vector_member_data.c
 *
 * Code generated for model "bus_vector_member".
 */

#include "bus_vector_member.h"

/* Block parameters (default storage) */
P_bus_vector_member_T bus_vector_member_P = {
  { { 5.0, 5.0, 5.0 }, 5.0 },          /* Expression: 5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  2.0                                  /* Expression: 2
                                        * Referenced by: '<Root>/Gain'
                                        */
};
