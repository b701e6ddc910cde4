/*
 * integer_promotion_data.c
 *
 * Code generated for model "integer_promotion".
 */

#include "integer_promotion.h"

/* Block parameters (default storage) */
P_integer_promotion_T integer_promotion_P = {
  3,                                   /* Expression: 3
                                        * Referenced by: '<Root>/Gain int8'
                                        */
  5                                    /* Expression: 5
                                        * Referenced by: '<Root>/Gain uint8'
                                        */
};
