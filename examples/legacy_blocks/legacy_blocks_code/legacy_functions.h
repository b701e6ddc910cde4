/*
 * legacy_functions.h
 *
 * The existing C functions that the S-Function blocks Accumulate, Spread,
 * Log and Pack call, and the structure Pack writes.
 */

#ifndef LEGACY_FUNCTIONS_H
#define LEGACY_FUNCTIONS_H

typedef struct {
  double a;
  double b;
} Pair;

/* Adds u1 to the running sum held in work1 and returns the new sum. */
extern double accumulate(double u1, double work1[1]);

/* Writes u1 and twice u1 into y1. */
extern void spread(double u1, double y1[2]);

/* Records u1 in the log. */
extern void logit(double u1);

/* Writes u1 and half of u1 into the members of y1. */
extern void pack(double u1, Pair y1[1]);

#endif                                 /* LEGACY_FUNCTIONS_H */
