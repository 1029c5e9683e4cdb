// The units library is opened for each call that needs it and closed again when it was closed
// before, as the library's own conversions do.
#include "tools/zyobx/units.h"

#include <cmath>

#include "zybase.h"

namespace zyobx {

namespace {

// Opens the units library while it lives, unless it was open.
class UnitsOpen {
 public:
  UnitsOpen() : wasOpen_(units_is_open() != 0) {
    if (!wasOpen_) units_open();
  }
  ~UnitsOpen() {
    if (!wasOpen_) units_close();
  }
  UnitsOpen(const UnitsOpen&) = delete;
  UnitsOpen& operator=(const UnitsOpen&) = delete;

 private:
  bool wasOpen_;
};

// The dimension text of known units ("Length (L)"); empty for units it does not know.
std::string Dimension(const std::string& units) {
  UnitsOpen open;
  char dimension[512] = "";
  if (!units_get_dimension(units.c_str(), dimension, static_cast<int>(sizeof dimension))) return "";
  return dimension;
}

}  // namespace

bool KnownUnits(const std::string& units) { return !units.empty() && !Dimension(units).empty(); }

bool ConvertNumber(double value, const std::string& from, const std::string& to, double& converted,
                   std::string& why) {
  const std::string fromDimension = Dimension(from);
  const std::string toDimension = Dimension(to);
  if (fromDimension.empty() || toDimension.empty()) {
    why = "'" + (fromDimension.empty() ? from : to) + "' is not a unit the units library knows";
    return false;
  }
  UnitsOpen open;
  char units[256] = "";
  if (!units_adjust(from.c_str(), to.c_str(), &value, &converted, units, "", "b",
                    static_cast<int>(sizeof units))) {
    why = "'" + from + "' (" + fromDimension + ") does not convert to '" + to + "' (" +
          toDimension + ")";
    return false;
  }
  if (!std::isfinite(converted)) {
    why = "the number in '" + to + "' is too large to write";
    return false;
  }
  return true;
}

}  // namespace zyobx
