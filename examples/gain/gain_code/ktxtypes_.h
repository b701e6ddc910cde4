/*
 * ktxtypes.h
 *
 * Basic data types of the code generator.
 */

#ifndef KTXTYPES_H
#define KTXTYPES_H

/* Spells out signed because plain char may be unsigned, which would lose negatives such as -128. */
#define int8_T signed char
#define uint8_T unsigned char
#define int16_T short
#define uint16_T unsigned short
#define int32_T int
#define uint32_T  unsigned int
#define real32_T float
#define real64_T double
#define real_T double
#define time_T double
/* Expands at the point of use, so C before C23 needs stdbool.h included by then. */
#define boolean_T bool
#define int_T int
#define uint_T unsigned int
#define ulong_T unsigned long
#define char_T char
#define byte_T char_T

#endif                                 /* KTXTYPES_H */
