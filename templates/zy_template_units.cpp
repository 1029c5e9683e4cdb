/*
** CzyTemplateObject::LookUpUnitInfo: the fixed table from a unit number to its inch-pound and
** metric unit names and, for the units that have one, a unit ID.
**
** The table has a row for 92 of the numbers 1 to 120, in number order; a number without a row
** is treated like one outside the range. Some names stand in more than one row: the rows are
** the table as the templates' raw entries number their units, not a list of distinct units.
*/
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "templates/zy_template_object.h"

namespace {

struct UnitRow {
  int number;
  const char* inchPound;
  const char* metric;
  int unitId;  // 0 for a row without unit ID
};

// clang-format off
const UnitRow kUnitRows[] = {
    {1, "INCHES", "MM", 1},
    {2, "FEET", "M", 2},
    {3, "MILES", "KM", 3},
    {4, "MESH", "MESH", 4},
    {5, "FT", "M", 0},
    {6, "SF", "M2", 5},
    {7, "SY", "M2", 6},
    {9, "IN THK", "MM THK", 0},
    {10, "IN DIAM", "MM DIAM", 0},
    {11, "CF", "M3", 7},
    {12, "CY", "M3", 8},
    {13, "GALLONS", "M3", 9},
    {14, "BARRELS", "M3", 10},
    {15, "BD FT", "M3", 48},
    {16, "BAGS", "BAG-50KG", 11},
    {17, "USD/CY", "USD/M3", 0},
    {18, "USD", "USD", 0},
    {19, "USD/LB", "USD/KG", 0},
    {20, "LB", "KG", 0},
    {21, "LBS", "KG", 12},
    {22, "TONS", "TONNE", 13},
    {23, "LB/FT", "KG/M", 14},
    {24, "USD/BD FT", "USD/M3", 0},
    {25, "LB/YD", "KG/M", 15},
    {26, "USD/SF", "USD/M2", 0},
    {27, "LB/BATCH", "KG/BATCH", 16},
    {28, "LB/MMBTU", "KG/MW-HR", 0},
    {29, "PCF", "KG/M3", 17},
    {30, "W /SF", "W /M2", 0},
    {32, "PSIG", "KPAG", 18},
    {33, "PSI", "N/MM2", 0},
    {34, "IN H2O", "PA", 20},
    {35, "IN HG", "KPA", 19},
    {36, "MM HG", "PA", 21},
    {37, "PSF", "KN/M2", 22},
    {38, "LBF", "N", 0},
    {39, "FT-LBF", "N-M", 0},
    {40, "IN/S", "CM/S", 0},
    {41, "FPM", "M/H", 23},
    {42, "RPM", "RPM", 25},
    {43, "MPH", "KM/H", 24},
    {44, "HERTZ", "HERTZ", 0},
    {45, "RPM", "RPM", 0},
    {46, "CFH", "M3/H", 27},
    {47, "CFM", "M3/H", 26},
    {48, "MINUTE", "MINUTE", 0},
    {49, "TPD/SF", "TPH/M2", 0},
    {50, "GPM", "L/S", 29},
    {51, "GPH", "M3/H", 30},
    {52, "LB/H", "KG/H", 31},
    {53, "TPH", "TONNE/H", 32},
    {54, "TPD", "TONNE/H", 33},
    {55, "CFM/SF", "M3/H/M2", 28},
    {56, "V", "V", 34},
    {57, "W", "W", 38},
    {58, "A", "A", 36},
    {59, "KV", "KV", 35},
    {60, "KW", "KW", 39},
    {61, "KA", "KA", 37},
    {62, "KVA", "KVA", 40},
    {63, "HP", "KW", 0},
    {64, "MVA", "MVA", 0},
    {65, "OHM-IN", "OHM-CM", 0},
    {66, "DEG F", "DEG C", 0},
    {67, "DELTA F", "DELTA C", 0},
    {68, "FC", "LUX", 0},
    {69, "TONS-REF", "KW", 41},
    {70, "GPM/SF", "L/S/M2", 0},
    {71, "BTU/H/SF", "W/M2", 44},
    {72, "BTU/H", "W", 42},
    {73, "BTU/LB", "KJ/KG", 45},
    {74, "MMBTU/H", "MEGAW", 43},
    {75, "BTU/CF", "KJ/M3", 0},
    {76, "CPOISE", "MPA-S", 46},
    {77, "CSTOKE", "MM2/S", 47},
    {78, "BTU/LB/F", "KJ/KG/K", 0},
    {79, "DEGREE", "DEGREE", 0},
    {80, "PERCENT", "PERCENT", 0},
    {81, "GAUGE", "GAUGE", 0},
    {82, "PAIR", "PAIR", 0},
    {83, "BWG", "BWG", 0},
    {84, "LOOP(S)", "LOOP(S)", 0},
    {85, "COATS", "COATS", 0},
    {86, "AWG/KCML", "AWG/KCML", 0},
    {87, "MCM", "MCM", 0},
    {88, "AWG", "AWG", 0},
    {91, "CLASS", "CLASS", 0},
    {102, "IN DIA", "MM DIA", 0},
    {110, "FPS", "MPS", 0},
    {118, "HOURS", "HOURS", 0},
    {119, "WEEKS", "WEEKS", 0},
    {120, "FIN/INCH", "FIN/M", 0},
};
// clang-format on

// Numbers beyond this cannot have a row; they are refused before they are formatted.
const double kLargestFormatted = 1e9;

// The row of a whole unit number, or null.
const UnitRow* FindRow(long number) {
  for (const UnitRow& row : kUnitRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// The unit number rounded as "%.0f" rounds it; 0 for a number that is not finite or too large
// to have a row.
long RoundedUnitNumber(double unitNumber) {
  if (!std::isfinite(unitNumber) || std::fabs(unitNumber) > kLargestFormatted) return 0;
  char text[32];
  if (std::snprintf(text, sizeof text, "%.0f", unitNumber) <= 0) return 0;
  return std::strtol(text, nullptr, 10);
}

}  // namespace

int CzyTemplateObject::LookUpUnitInfo(double unitNumber, int inchPound, int& unitId,
                                      CzyString& name) {
  const UnitRow* row = FindRow(RoundedUnitNumber(unitNumber));
  if (row == nullptr) {
    name.Empty();
    return 0;
  }
  if (row->unitId != 0) unitId = row->unitId;
  name = inchPound ? row->inchPound : row->metric;
  return 1;
}
