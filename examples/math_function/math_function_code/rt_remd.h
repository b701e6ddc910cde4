/*
 * rt_remd.h
 *
 * Helper function of the generated code.
 */

#ifndef RT_REMD_H
#define RT_REMD_H

#include "ktxtypes.h"

extern real_T rt_remd(real_T u0, real_T u1);

#endif
