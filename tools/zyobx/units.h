// Units as zyobx checks and converts them: through the library's units library, the one that
// the library's own conversions use.
#ifndef ZYBASE_TOOLS_ZYOBX_UNITS_H
#define ZYBASE_TOOLS_ZYOBX_UNITS_H

#include <string>

namespace zyobx {

// Whether the units library knows the units.
bool KnownUnits(const std::string& units);

// Converts value from units from to units to into converted. False when it cannot, with the
// reason in why: a unit the units library does not know, or units of two dimensions.
bool ConvertNumber(double value, const std::string& from, const std::string& to, double& converted,
                   std::string& why);

}  // namespace zyobx

#endif
