/*
** The units library over the unit table (units_table.h). A conversion maps the value to the
** dimension's base unit and from there to the target unit, so every pair of units of one
** dimension converts without a table of pairs. Opening and closing only keep the open state
** that callers ask for: the table needs no setup, so lookups work whether or not it is open.
** The open state is atomic and the table is never written, so any thread may call.
*/
#include "contracts/units/zy_units.h"

#include <atomic>
#include <string_view>

#include "contracts/text/bounded_copy.h"
#include "contracts/units/table.h"

using zytext::CopyIfFits;

namespace {

std::atomic<bool> units_opened{false};

}  // namespace

extern "C" {

int units_open() {
  units_opened = true;
  return 1;
}

int units_close() {
  units_opened = false;
  return 1;
}

int units_is_open() { return units_opened ? 1 : 0; }

int units_adjust(const char* from, const char* to, const double* value, double* result,
                 char* resultUnits, const char*, const char*, int resultSize) {
  const zyunits::Unit* source = zyunits::FindUnit(from);
  const zyunits::Unit* target = zyunits::FindUnit(to);
  bool convertible = value != nullptr && result != nullptr && source != nullptr &&
                     target != nullptr && source->dimension == target->dimension;
  if (convertible && CopyIfFits(to, resultUnits, resultSize)) {
    double base = *value * source->factor + source->offset;
    *result = (base - target->offset) / target->factor;
    return 1;
  }
  if (value != nullptr && result != nullptr) *result = *value;
  CopyIfFits(from != nullptr ? from : "", resultUnits, resultSize);
  return 0;
}

int units_get_dimension(const char* units, char* buffer, int size) {
  const zyunits::Unit* unit = zyunits::FindUnit(units);
  if (unit == nullptr) {
    CopyIfFits({}, buffer, size);
    return 0;
  }
  return CopyIfFits(zyunits::DimensionText(unit->dimension), buffer, size);
}

}  // extern "C"
