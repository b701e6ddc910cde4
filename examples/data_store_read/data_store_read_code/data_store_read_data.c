/*
 * data_store_read_data.c
 *
 * Code generated for model "data_store_read".
 */

#include "data_store_read.h"

/* Block parameters (default storage) */
P_data_store_read_T data_store_read_P = {
  2.5                                  /* Expression: 2.5
                                        * Referenced by: '<Root>/Data Store Memory'
                                        */
};
