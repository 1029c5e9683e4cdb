/*
** The table behind the units library: every unit it knows, with its dimension and the linear
** map to the dimension's base unit, base = value * factor + offset (offsets only for the
** temperature and gauge-pressure scales).
**
** A dimension is a kind of quantity, not just a formula: apparent power and power, or energy
** density and pressure, share a formula but are not converted into each other. Units that
** count things of one sort (pairs, coats, wire gauges) each have a dimension of their own, so
** they convert only to themselves.
**
** Lookup is by a case-insensitive hash of the name, built once on first use.
*/
#ifndef ZYBASE_CONTRACTS_UNITS_TABLE_H
#define ZYBASE_CONTRACTS_UNITS_TABLE_H

#include <string>

namespace zyunits {

struct Unit {
  const char* name;  // upper case as listed; looked up without letter case
  int dimension;     // index into the dimension table
  double factor;     // base units per unit
  double offset;     // base value of this unit's zero
};

// The unit of that name, compared without letter case; null for null or unknown names.
const Unit* FindUnit(const char* name);

// The dimension text of a dimension index, such as "Pressure (M/L/T^2)": the kind's name and
// its formula over M mass, L length, T time, K temperature, I current, J luminous intensity
// and $ currency, positive powers first joined by "*", then each negative power after a "/";
// "1" for none.
const std::string& DimensionText(int dimension);

}  // namespace zyunits

#endif
