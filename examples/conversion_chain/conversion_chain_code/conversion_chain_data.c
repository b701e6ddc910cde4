/*
 * conversion_chain_data.c
 *
 * Code generated for model "conversion_chain".
 */

#include "conversion_chain.h"

/* Block parameters (default storage) */
P_conversion_chain_T conversion_chain_P = {
  3                                    /* Expression: 3
                                        * Referenced by: '<Root>/Triple'
                                        */
};
