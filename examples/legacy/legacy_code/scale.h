/*
 * scale.h
 *
 * The existing C function that the block Scale calls.
 */

#ifndef SCALE_H
#define SCALE_H

extern double scale(double u1, double p1);

#endif                                 /* SCALE_H */
