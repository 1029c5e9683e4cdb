/*
** The units library: conversion between units of one dimension, and dimension names.
**
** Unit names are compared without letter case. A conversion is made only between units of the
** same dimension (temperatures with their offsets); when it is made, the result units are the
** target units, otherwise they are the source units and the value is unchanged.
*/
#ifndef ZYBASE_CONTRACTS_ZY_UNITS_H
#define ZYBASE_CONTRACTS_ZY_UNITS_H

#include "frame/zy_export.h"

extern "C" {
// Open / close the library; 1. Calls nest in no way: one close closes.
ZYBASE_API int units_open();
ZYBASE_API int units_close();
// 1 while open.
ZYBASE_API int units_is_open();
// Converts *value from units `from` to units `to` into *result and writes the result units
// into resultUnits (256 characters). options and mode are reserved ("" and "b"). Returns 1
// when converted; 0 otherwise, with *result = *value and resultUnits = from (or empty).
ZYBASE_API int units_adjust(const char* from, const char* to, const double* value, double* result,
                            char* resultUnits, const char* options, const char* mode,
                            int resultSize = 256);
// Writes the dimension text of units, such as "Length (L)", into buffer (512 characters);
// 1, or 0 with buffer empty for units it does not know.
ZYBASE_API int units_get_dimension(const char* units, char* buffer, int size = 512);
}

#endif
