/*
 * ktxtypes.h
 *
 * Basic data types of the code generator.
 */

#ifndef KTXTYPES_H
#define KTXTYPES_H

typedef signed char int8_T;
typedef unsigned char uint8_T;
typedef short int16_T;
typedef unsigned short uint16_T;
typedef int int32_T;
typedef unsigned int uint32_T;
typedef float real32_T;
typedef double real64_T;
typedef double real_T;
typedef double time_T;
/* An ordinary unsigned char, not a C truth type: a stored number is reduced to the char's range,
   so with eight bits 256 becomes 0, not 1. */
typedef unsigned char boolean_T;
typedef int int_T;
typedef unsigned int uint_T;
typedef unsigned long ulong_T;
typedef char char_T;
typedef char_T byte_T;

#endif                                 /* KTXTYPES_H */
