/*
 * data_store_write_data.c
 *
 * Code generated for model "data_store_write".
 */

#include "data_store_write.h"

/* Block parameters (default storage) */
P_data_store_write_T data_store_write_P = {
  0.0                                  /* Expression: 0
                                        * Referenced by: '<Root>/Data Store Memory'
                                        */
};
