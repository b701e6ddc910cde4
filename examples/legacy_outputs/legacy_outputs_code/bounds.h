/*
 * bounds.h
 *
 * The existing C function that the block Bounds calls: the smaller and the
 * larger of its inputs, each scaled by p1, written through its outputs.
 */

#ifndef BOUNDS_H
#define BOUNDS_H

extern void bounds(double u1, double u2, double p1, double y1[1], double y2[1]);

#endif                                 /* BOUNDS_H */
