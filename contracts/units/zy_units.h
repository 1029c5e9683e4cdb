/*
** The units library: conversion between units of one dimension, and dimension names.
**
** Unit names are compared without letter case and otherwise exactly (blanks count). A
** conversion is made only between units of the same dimension (temperatures and gauge
** pressures with their offsets); when it is made, the result units are the target units,
** otherwise they are the source units and the value is unchanged. Kinds of quantity that share
** a formula (power and apparent power, pressure and energy density, absolute temperatures and
** temperature differences) are distinct dimensions and do not convert into each other.
*/
#ifndef ZYBASE_CONTRACTS_UNITS_ZY_UNITS_H
#define ZYBASE_CONTRACTS_UNITS_ZY_UNITS_H

#include "../../zybase_export.h"

extern "C" {
// Open / close the library; both return 1. Calls do not nest: one close closes. The other
// calls work whether or not the library is open; the state is kept for callers that bracket.
ZYBASE_API int units_open();
ZYBASE_API int units_close();
// 1 while open, else 0.
ZYBASE_API int units_is_open();
// Converts *value from units `from` to units `to` into *result and writes `to`, as given, into
// resultUnits (resultSize characters, terminator included). options and mode are reserved (""
// and "b"). Returns 1 when converted: both units are known and of one dimension, and `to`
// fits. Otherwise 0, with *result = *value and resultUnits = `from` (empty when `from` is null
// or does not fit). Null value or result pointers, or a null resultUnits, give 0.
ZYBASE_API int units_adjust(const char* from, const char* to, const double* value, double* result,
                            char* resultUnits, const char* options, const char* mode,
                            int resultSize = 256);
// Writes the dimension text of units into buffer (size characters, terminator included): the
// kind of quantity and its formula in parentheses, such as "Length (L)" or
// "Pressure (M/L/T^2)". The formula is over M mass, L length, T time, K temperature, I
// current, J luminous intensity and $ money: positive powers first joined by "*", then each
// negative power after a "/", and "1" for a pure number. Returns 1; 0 with the buffer empty
// for null or unknown units or when the text does not fit.
ZYBASE_API int units_get_dimension(const char* units, char* buffer, int size = 512);
}

#endif
