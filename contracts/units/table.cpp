/*
** The unit table. Each row names a unit, its dimension and its map to the dimension's base
** unit (the SI unit; the US dollar for money). The exact definitions of the customary units
** (international inch, avoirdupois pound, US gallon, IT British thermal unit) are written out
** as products so each factor can be checked against its definition.
*/
#include "contracts/units/table.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zyunits {
namespace {

// Exponents of M, L, T, K, I, J, $.
constexpr int kBaseCount = 7;
// The order of the symbols has to match the columns of Dimension::exponents, because Formula pairs
// the two by index. Swapping two letters here would still compile but would mislabel each formula
// that uses them. A new base quantity needs a larger kBaseCount, a symbol here and an exponent in
// the matching column of the rows.
constexpr char kBaseSymbols[kBaseCount] = {'M', 'L', 'T', 'K', 'I', 'J', '$'};

// One kind of quantity: a display name and the powers of the base quantities it is made of. Force,
// for example, is {1, 1, -2, ...}, that is M*L/T^2. The exponents do not identify a dimension,
// since Power and Apparent power hold the same ones; what tells two dimensions apart is their
// position in kDimensions.
struct Dimension {
  const char* name;
  // Explicitly signed, because plain char may be unsigned on some platforms and the negative
  // powers would then be lost.
  signed char exponents[kBaseCount];
};

// These tables keep one family of names to a line.
// clang-format off
enum DimensionId {
  // The values count up from 0 and serve as indexes into kDimensions and into the texts built from
  // it, so an enumerator added in the middle needs its row at the same place in that table.
  // kBags50Kg has to stay last, because the row count check is written against it.
  kLength, kArea, kVolume, kMass, kForce, kPressure, kEnergy, kPower, kApparentPower,
  kTemperature, kTemperatureDifference, kTime, kFrequency, kSpeed, kVolumeFlow, kMassFlow,
  kDensity, kLinearDensity, kMassFlux, kVolumeFlux, kHeatFlux, kSpecificEnergy, kSpecificHeat,
  kEnergyDensity, kMassPerEnergy, kMassPerBatch, kDynamicViscosity, kKinematicViscosity,
  kVoltage, kCurrent, kResistance, kResistivity, kIlluminance, kAngle, kRatio, kCurrency,
  kCostPerArea, kCostPerVolume, kCostPerMass, kMeshCount, kFinDensity, kGauge, kBwg, kAwg,
  kAwgKcmil, kPairs, kLoops, kCoats, kClass, kBags, kBags50Kg,
};
// clang-format on

// In DimensionId order.
const Dimension kDimensions[] = {
    {"Length", {0, 1, 0, 0, 0, 0, 0}},
    {"Area", {0, 2, 0, 0, 0, 0, 0}},
    {"Volume", {0, 3, 0, 0, 0, 0, 0}},
    {"Mass", {1, 0, 0, 0, 0, 0, 0}},
    {"Force", {1, 1, -2, 0, 0, 0, 0}},
    {"Pressure", {1, -1, -2, 0, 0, 0, 0}},
    {"Energy", {1, 2, -2, 0, 0, 0, 0}},
    {"Power", {1, 2, -3, 0, 0, 0, 0}},
    {"Apparent power", {1, 2, -3, 0, 0, 0, 0}},
    {"Temperature", {0, 0, 0, 1, 0, 0, 0}},
    {"Temperature difference", {0, 0, 0, 1, 0, 0, 0}},
    {"Time", {0, 0, 1, 0, 0, 0, 0}},
    {"Frequency", {0, 0, -1, 0, 0, 0, 0}},
    {"Speed", {0, 1, -1, 0, 0, 0, 0}},
    {"Volume flow rate", {0, 3, -1, 0, 0, 0, 0}},
    {"Mass flow rate", {1, 0, -1, 0, 0, 0, 0}},
    {"Density", {1, -3, 0, 0, 0, 0, 0}},
    {"Linear density", {1, -1, 0, 0, 0, 0, 0}},
    {"Mass flux", {1, -2, -1, 0, 0, 0, 0}},
    {"Volume flux", {0, 1, -1, 0, 0, 0, 0}},
    {"Heat flux", {1, 0, -3, 0, 0, 0, 0}},
    {"Specific energy", {0, 2, -2, 0, 0, 0, 0}},
    {"Specific heat", {0, 2, -2, -1, 0, 0, 0}},
    {"Energy density", {1, -1, -2, 0, 0, 0, 0}},
    {"Mass per energy", {0, -2, 2, 0, 0, 0, 0}},
    {"Mass per batch", {1, 0, 0, 0, 0, 0, 0}},
    {"Dynamic viscosity", {1, -1, -1, 0, 0, 0, 0}},
    {"Kinematic viscosity", {0, 2, -1, 0, 0, 0, 0}},
    {"Voltage", {1, 2, -3, 0, -1, 0, 0}},
    {"Current", {0, 0, 0, 0, 1, 0, 0}},
    {"Resistance", {1, 2, -3, 0, -2, 0, 0}},
    {"Resistivity", {1, 3, -3, 0, -2, 0, 0}},
    {"Illuminance", {0, -2, 0, 0, 0, 1, 0}},
    {"Angle", {0, 0, 0, 0, 0, 0, 0}},
    {"Ratio", {0, 0, 0, 0, 0, 0, 0}},
    {"Currency", {0, 0, 0, 0, 0, 0, 1}},
    {"Cost per area", {0, -2, 0, 0, 0, 0, 1}},
    {"Cost per volume", {0, -3, 0, 0, 0, 0, 1}},
    {"Cost per mass", {-1, 0, 0, 0, 0, 0, 1}},
    {"Mesh count", {0, -1, 0, 0, 0, 0, 0}},
    {"Fin density", {0, -1, 0, 0, 0, 0, 0}},
    {"Gauge", {0, 0, 0, 0, 0, 0, 0}},
    {"Birmingham wire gauge", {0, 0, 0, 0, 0, 0, 0}},
    {"American wire gauge", {0, 0, 0, 0, 0, 0, 0}},
    {"Wire size", {0, 0, 0, 0, 0, 0, 0}},
    {"Pairs", {0, 0, 0, 0, 0, 0, 0}},
    {"Loops", {0, 0, 0, 0, 0, 0, 0}},
    {"Coats", {0, 0, 0, 0, 0, 0, 0}},
    {"Class", {0, 0, 0, 0, 0, 0, 0}},
    {"Bags", {0, 0, 0, 0, 0, 0, 0}},
    {"Bags of 50 kg", {0, 0, 0, 0, 0, 0, 0}},
};
// Taken from the table itself, so it follows added rows: 51 at present, with kBags50Kg at 50.
constexpr int kDimensionCount = sizeof kDimensions / sizeof kDimensions[0];
// Stops the build when a row or an enumerator is added without its partner. It compares counts
// only, so two rows in the wrong order pass; the order has to be kept by hand.
static_assert(kDimensionCount == kBags50Kg + 1, "one dimension row per DimensionId");

// Used for degrees and for circular mils. A circular mil is the area of a circle 0.001 inch
// across, pi/4 * (0.001 in)^2, so a thousand of them are pi/4 * kInch^2 * 1e-3, about 5.067e-7 m2,
// which is the factor of MCM and KCMIL.
constexpr double kPi = 3.14159265358979323846;
// In metres. The foot, yard and mile, and through them the customary areas, volumes and pressures,
// are multiplied up from this one value, so a change here moves them all together.
constexpr double kInch = 0.0254;
// 12 * 0.0254 = 0.3048 m; the yard then comes to 0.9144 m and the mile to 1609.344 m.
constexpr double kFoot = 12 * kInch;
constexpr double kYard = 3 * kFoot;
constexpr double kMile = 5280 * kFoot;
constexpr double kSquareFoot = kFoot * kFoot;
constexpr double kCubicInch = kInch * kInch * kInch;
constexpr double kCubicFoot = kSquareFoot * kFoot;
// 231 cubic inches of 1.6387064e-5 m3 each give 0.003785411784 m3.
constexpr double kGallon = 231 * kCubicInch;
// The 42-gallon barrel, about 0.158987 m3, used for both the BBL volumes and the BPD flow.
constexpr double kBarrel = 42 * kGallon;
// In kilograms, so it is a mass. The pound as a force is kPoundForce; mixing the two puts a result
// out by a factor of 9.80665.
constexpr double kPound = 0.45359237;
// 907.18474 kg. TON, TPH, TPD and TPD/SF rest on it, while the TONNE rows and TPH/M2 use 1000 kg.
constexpr double kShortTon = 2000 * kPound;
// In m/s2. It turns a mass into its weight, and so also a column of liquid into a pressure: 1 mm
// of water is taken as 1 kg on each square metre, which makes the MM H2O factor exactly this
// number.
constexpr double kGravity = 9.80665;
constexpr double kPoundForce = kPound * kGravity;
// About 4.44822 N spread over 0.00064516 m2, which is roughly 6894.76 Pa.
constexpr double kPsi = kPoundForce / (kInch * kInch);
// In Pa, and used in two roles: as a factor for ATM and TORR, and as the offset of the gauge
// pressures. With the offset, 0 PSIG maps to 101325 Pa and 100 KPAG to 100 * 1000 + 101325 =
// 201325 Pa, whereas 0 PSIA maps to 0.
constexpr double kAtmosphere = 101325;
// In joules. Divided by kPound it gives 2326 J/kg for BTU/LB, and dividing that by 5/9 gives
// 4186.8 J/(kg K) for BTU/LB/F, the same figure as the KCAL factor in joules.
constexpr double kBtu = 1055.05585262;
// The conventional mercury column: 13,595.1 kg/m3 under standard gravity, in Pa per metre.
constexpr double kMercuryColumn = 13595.1 * kGravity;
// The time constants are doubles although their values are whole, so that factors such as 1 /
// kMinute and 1 / kHour are not integer divisions, which would give 0.
constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
// The size of one Fahrenheit degree in kelvins. The decimal points matter, as 5 / 9 in integers is
// 0. Rankine and the temperature differences use this factor with offset 0: a DELTA F of 18 is 10
// K.
constexpr double kFahrenheit = 5.0 / 9.0;
// The offset of the Celsius scale, in kelvins. It belongs to readings on the scale only; DELTA C
// has offset 0, because a difference of 10 degrees is 10 K and not 283.15 K.
constexpr double kCelsiusZero = 273.15;
// The kelvin value of 0 degrees F, about 255.372. The offset is added after scaling, so the 32
// degrees are scaled first: 212 F gives 212 * 5/9 + 255.372 = 373.15 K, and 32 F gives 273.15 K.
constexpr double kFahrenheitZero = kCelsiusZero - 32 * kFahrenheit;

// Gauge pressures read from the atmosphere.
#define GAUGE(name, factor) \
  { name, kPressure, factor, kAtmosphere }

// clang-format off
const Unit kUnits[] = {
    // Length; thickness and diameter are lengths too.
    {"M", kLength, 1, 0}, {"METER", kLength, 1, 0}, {"METERS", kLength, 1, 0},
    {"METRE", kLength, 1, 0}, {"MM", kLength, 1e-3, 0}, {"CM", kLength, 1e-2, 0},
    {"KM", kLength, 1e3, 0}, {"MICRON", kLength, 1e-6, 0}, {"UM", kLength, 1e-6, 0},
    {"IN", kLength, kInch, 0}, {"INCH", kLength, kInch, 0}, {"INCHES", kLength, kInch, 0},
    {"FT", kLength, kFoot, 0}, {"FOOT", kLength, kFoot, 0}, {"FEET", kLength, kFoot, 0},
    {"YD", kLength, kYard, 0}, {"YARD", kLength, kYard, 0}, {"YARDS", kLength, kYard, 0},
    {"MI", kLength, kMile, 0}, {"MILE", kLength, kMile, 0}, {"MILES", kLength, kMile, 0},
    {"MIL", kLength, kInch / 1000, 0},
    {"IN THK", kLength, kInch, 0}, {"MM THK", kLength, 1e-3, 0},
    {"IN DIAM", kLength, kInch, 0}, {"MM DIAM", kLength, 1e-3, 0},
    {"IN DIA", kLength, kInch, 0}, {"MM DIA", kLength, 1e-3, 0},
    // Area; MCM and KCMIL are thousands of circular mils.
    {"M2", kArea, 1, 0}, {"SQ M", kArea, 1, 0}, {"MM2", kArea, 1e-6, 0},
    {"CM2", kArea, 1e-4, 0}, {"KM2", kArea, 1e6, 0}, {"HA", kArea, 1e4, 0},
    {"HECTARE", kArea, 1e4, 0}, {"SF", kArea, kSquareFoot, 0},
    {"SQ FT", kArea, kSquareFoot, 0}, {"FT2", kArea, kSquareFoot, 0},
    {"SY", kArea, kYard * kYard, 0}, {"SQ YD", kArea, kYard * kYard, 0},
    {"YD2", kArea, kYard * kYard, 0}, {"SQ IN", kArea, kInch * kInch, 0},
    {"IN2", kArea, kInch * kInch, 0}, {"SQ MI", kArea, kMile * kMile, 0},
    {"ACRE", kArea, 43560 * kSquareFoot, 0}, {"ACRES", kArea, 43560 * kSquareFoot, 0},
    {"MCM", kArea, kPi / 4 * kInch * kInch * 1e-3, 0},
    {"KCMIL", kArea, kPi / 4 * kInch * kInch * 1e-3, 0},
    // Volume.
    {"M3", kVolume, 1, 0}, {"CU M", kVolume, 1, 0}, {"L", kVolume, 1e-3, 0},
    {"LITER", kVolume, 1e-3, 0}, {"LITERS", kVolume, 1e-3, 0}, {"LITRE", kVolume, 1e-3, 0},
    {"ML", kVolume, 1e-6, 0}, {"CM3", kVolume, 1e-6, 0}, {"CC", kVolume, 1e-6, 0},
    {"CF", kVolume, kCubicFoot, 0}, {"FT3", kVolume, kCubicFoot, 0},
    {"CU FT", kVolume, kCubicFoot, 0}, {"CY", kVolume, 27 * kCubicFoot, 0},
    {"YD3", kVolume, 27 * kCubicFoot, 0}, {"CU YD", kVolume, 27 * kCubicFoot, 0},
    {"IN3", kVolume, kCubicInch, 0}, {"CU IN", kVolume, kCubicInch, 0},
    {"GAL", kVolume, kGallon, 0}, {"GALLON", kVolume, kGallon, 0},
    {"GALLONS", kVolume, kGallon, 0}, {"QT", kVolume, kGallon / 4, 0},
    {"BBL", kVolume, kBarrel, 0}, {"BARREL", kVolume, kBarrel, 0},
    {"BARRELS", kVolume, kBarrel, 0}, {"BD FT", kVolume, 144 * kCubicInch, 0},
    // Mass; a ton is the short ton.
    {"KG", kMass, 1, 0}, {"G", kMass, 1e-3, 0}, {"MG", kMass, 1e-6, 0},
    {"TONNE", kMass, 1e3, 0}, {"TONNES", kMass, 1e3, 0}, {"LB", kMass, kPound, 0},
    {"LBS", kMass, kPound, 0}, {"POUND", kMass, kPound, 0}, {"POUNDS", kMass, kPound, 0},
    {"OZ", kMass, kPound / 16, 0}, {"TON", kMass, kShortTon, 0},
    {"TONS", kMass, kShortTon, 0},
    // Force.
    {"N", kForce, 1, 0}, {"KN", kForce, 1e3, 0}, {"DYNE", kForce, 1e-5, 0},
    {"LBF", kForce, kPoundForce, 0}, {"KIP", kForce, 1000 * kPoundForce, 0},
    {"KGF", kForce, kGravity, 0},
    // Pressure.
    {"PA", kPressure, 1, 0}, {"N/M2", kPressure, 1, 0}, {"KPA", kPressure, 1e3, 0},
    {"KPAA", kPressure, 1e3, 0}, {"KN/M2", kPressure, 1e3, 0}, {"MPA", kPressure, 1e6, 0},
    {"N/MM2", kPressure, 1e6, 0}, {"BAR", kPressure, 1e5, 0}, {"BARA", kPressure, 1e5, 0},
    {"MBAR", kPressure, 1e2, 0}, {"ATM", kPressure, kAtmosphere, 0},
    {"PSI", kPressure, kPsi, 0}, {"PSIA", kPressure, kPsi, 0},
    {"KSI", kPressure, 1000 * kPsi, 0}, {"PSF", kPressure, kPoundForce / kSquareFoot, 0},
    {"KG/CM2", kPressure, kGravity * 1e4, 0}, {"IN H2O", kPressure, 249.08891, 0},
    {"MM H2O", kPressure, kGravity, 0}, {"IN HG", kPressure, kInch * kMercuryColumn, 0},
    {"MM HG", kPressure, 1e-3 * kMercuryColumn, 0}, {"TORR", kPressure, kAtmosphere / 760, 0},
    GAUGE("PSIG", kPsi), GAUGE("KPAG", 1e3), GAUGE("BARG", 1e5),
    // Energy, and torque, which shares its units.
    {"J", kEnergy, 1, 0}, {"KJ", kEnergy, 1e3, 0}, {"MJ", kEnergy, 1e6, 0},
    {"GJ", kEnergy, 1e9, 0}, {"N-M", kEnergy, 1, 0}, {"KN-M", kEnergy, 1e3, 0},
    {"FT-LBF", kEnergy, kFoot * kPoundForce, 0}, {"IN-LBF", kEnergy, kInch * kPoundForce, 0},
    // THERM is 100,000 IT Btu exactly: neither the US therm nor the EC one, which differ from it
    // in the sixth figure.
    {"BTU", kEnergy, kBtu, 0}, {"MMBTU", kEnergy, 1e6 * kBtu, 0},
    {"THERM", kEnergy, 1e5 * kBtu, 0}, {"CAL", kEnergy, 4.1868, 0},
    {"KCAL", kEnergy, 4186.8, 0}, {"WH", kEnergy, kHour, 0}, {"W-HR", kEnergy, kHour, 0},
    {"KWH", kEnergy, 1e3 * kHour, 0}, {"KW-HR", kEnergy, 1e3 * kHour, 0},
    {"MWH", kEnergy, 1e6 * kHour, 0}, {"MW-HR", kEnergy, 1e6 * kHour, 0},
    // Power.
    {"W", kPower, 1, 0}, {"KW", kPower, 1e3, 0}, {"MW", kPower, 1e6, 0},
    {"MEGAW", kPower, 1e6, 0}, {"GW", kPower, 1e9, 0},
    {"HP", kPower, 550 * kFoot * kPoundForce, 0}, {"BTU/H", kPower, kBtu / kHour, 0},
    {"BTU/HR", kPower, kBtu / kHour, 0}, {"MMBTU/H", kPower, 1e6 * kBtu / kHour, 0},
    {"TONS-REF", kPower, 12000 * kBtu / kHour, 0},
    {"VA", kApparentPower, 1, 0}, {"KVA", kApparentPower, 1e3, 0},
    {"MVA", kApparentPower, 1e6, 0},
    // Temperature scales and temperature differences.
    {"K", kTemperature, 1, 0}, {"KELVIN", kTemperature, 1, 0},
    {"DEG K", kTemperature, 1, 0}, {"C", kTemperature, 1, kCelsiusZero},
    {"DEG C", kTemperature, 1, kCelsiusZero}, {"DEGC", kTemperature, 1, kCelsiusZero},
    {"CELSIUS", kTemperature, 1, kCelsiusZero},
    {"F", kTemperature, kFahrenheit, kFahrenheitZero},
    {"DEG F", kTemperature, kFahrenheit, kFahrenheitZero},
    {"DEGF", kTemperature, kFahrenheit, kFahrenheitZero},
    {"FAHRENHEIT", kTemperature, kFahrenheit, kFahrenheitZero},
    {"R", kTemperature, kFahrenheit, 0}, {"DEG R", kTemperature, kFahrenheit, 0},
    {"RANKINE", kTemperature, kFahrenheit, 0},
    {"DELTA K", kTemperatureDifference, 1, 0}, {"DELTA C", kTemperatureDifference, 1, 0},
    {"DELTA F", kTemperatureDifference, kFahrenheit, 0},
    {"DELTA R", kTemperatureDifference, kFahrenheit, 0},
    // Time; a year is 365 days.
    {"S", kTime, 1, 0}, {"SEC", kTime, 1, 0}, {"SECOND", kTime, 1, 0},
    {"SECONDS", kTime, 1, 0}, {"MIN", kTime, kMinute, 0}, {"MINUTE", kTime, kMinute, 0},
    {"MINUTES", kTime, kMinute, 0}, {"H", kTime, kHour, 0}, {"HR", kTime, kHour, 0},
    {"HOUR", kTime, kHour, 0}, {"HOURS", kTime, kHour, 0}, {"DAY", kTime, kDay, 0},
    {"DAYS", kTime, kDay, 0}, {"WEEK", kTime, 7 * kDay, 0}, {"WEEKS", kTime, 7 * kDay, 0},
    {"YR", kTime, 365 * kDay, 0}, {"YEAR", kTime, 365 * kDay, 0},
    {"YEARS", kTime, 365 * kDay, 0},
    // Frequency; a revolution counts as one cycle.
    {"HERTZ", kFrequency, 1, 0}, {"HZ", kFrequency, 1, 0}, {"KHZ", kFrequency, 1e3, 0},
    {"MHZ", kFrequency, 1e6, 0}, {"RPS", kFrequency, 1, 0},
    {"RPM", kFrequency, 1 / kMinute, 0},
    // Speed.
    {"M/S", kSpeed, 1, 0}, {"MPS", kSpeed, 1, 0}, {"CM/S", kSpeed, 1e-2, 0},
    {"M/MIN", kSpeed, 1 / kMinute, 0}, {"M/H", kSpeed, 1 / kHour, 0},
    {"KM/H", kSpeed, 1e3 / kHour, 0}, {"KPH", kSpeed, 1e3 / kHour, 0},
    {"IN/S", kSpeed, kInch, 0}, {"FT/S", kSpeed, kFoot, 0}, {"FPS", kSpeed, kFoot, 0},
    {"FT/MIN", kSpeed, kFoot / kMinute, 0}, {"FPM", kSpeed, kFoot / kMinute, 0},
    {"MPH", kSpeed, kMile / kHour, 0}, {"KNOT", kSpeed, 1852 / kHour, 0},
    // Volume flow rate.
    {"M3/S", kVolumeFlow, 1, 0}, {"M3/MIN", kVolumeFlow, 1 / kMinute, 0},
    {"M3/H", kVolumeFlow, 1 / kHour, 0}, {"L/S", kVolumeFlow, 1e-3, 0},
    {"L/MIN", kVolumeFlow, 1e-3 / kMinute, 0}, {"LPM", kVolumeFlow, 1e-3 / kMinute, 0},
    {"CFS", kVolumeFlow, kCubicFoot, 0}, {"CFM", kVolumeFlow, kCubicFoot / kMinute, 0},
    {"CFH", kVolumeFlow, kCubicFoot / kHour, 0}, {"GPM", kVolumeFlow, kGallon / kMinute, 0},
    {"GPH", kVolumeFlow, kGallon / kHour, 0}, {"BPD", kVolumeFlow, kBarrel / kDay, 0},
    // Mass flow rate; TPH and TPD are short tons.
    {"KG/S", kMassFlow, 1, 0}, {"KG/H", kMassFlow, 1 / kHour, 0},
    {"TONNE/H", kMassFlow, 1e3 / kHour, 0}, {"TONNE/D", kMassFlow, 1e3 / kDay, 0},
    {"LB/S", kMassFlow, kPound, 0}, {"LB/MIN", kMassFlow, kPound / kMinute, 0},
    {"LB/H", kMassFlow, kPound / kHour, 0}, {"LB/HR", kMassFlow, kPound / kHour, 0},
    {"TPH", kMassFlow, kShortTon / kHour, 0}, {"TPD", kMassFlow, kShortTon / kDay, 0},
    // Density.
    {"KG/M3", kDensity, 1, 0}, {"G/L", kDensity, 1, 0}, {"KG/L", kDensity, 1e3, 0},
    {"G/CM3", kDensity, 1e3, 0}, {"PCF", kDensity, kPound / kCubicFoot, 0},
    {"LB/CF", kDensity, kPound / kCubicFoot, 0}, {"LB/FT3", kDensity, kPound / kCubicFoot, 0},
    {"LB/GAL", kDensity, kPound / kGallon, 0},
    // Mass per length.
    {"KG/M", kLinearDensity, 1, 0}, {"LB/FT", kLinearDensity, kPound / kFoot, 0},
    {"LB/YD", kLinearDensity, kPound / kYard, 0}, {"LB/IN", kLinearDensity, kPound / kInch, 0},
    // Mass flow per area; in TPH/M2 the tons are metric, as its metric pairing implies.
    {"KG/S/M2", kMassFlux, 1, 0}, {"TPH/M2", kMassFlux, 1e3 / kHour, 0},
    {"TPD/SF", kMassFlux, kShortTon / kDay / kSquareFoot, 0},
    // Volume flow per area.
    {"M3/S/M2", kVolumeFlux, 1, 0}, {"M3/H/M2", kVolumeFlux, 1 / kHour, 0},
    {"L/S/M2", kVolumeFlux, 1e-3, 0},
    {"GPM/SF", kVolumeFlux, kGallon / kMinute / kSquareFoot, 0},
    {"CFM/SF", kVolumeFlux, kCubicFoot / kMinute / kSquareFoot, 0},
    // Power per area.
    {"W/M2", kHeatFlux, 1, 0}, {"W /M2", kHeatFlux, 1, 0}, {"KW/M2", kHeatFlux, 1e3, 0},
    {"W/SF", kHeatFlux, 1 / kSquareFoot, 0}, {"W /SF", kHeatFlux, 1 / kSquareFoot, 0},
    {"BTU/H/SF", kHeatFlux, kBtu / kHour / kSquareFoot, 0},
    // Energy per mass, per mass and degree, per volume.
    {"J/KG", kSpecificEnergy, 1, 0}, {"KJ/KG", kSpecificEnergy, 1e3, 0},
    {"BTU/LB", kSpecificEnergy, kBtu / kPound, 0},
    {"J/KG/K", kSpecificHeat, 1, 0}, {"KJ/KG/K", kSpecificHeat, 1e3, 0},
    {"BTU/LB/F", kSpecificHeat, kBtu / kPound / kFahrenheit, 0},
    {"J/M3", kEnergyDensity, 1, 0}, {"KJ/M3", kEnergyDensity, 1e3, 0},
    {"MJ/M3", kEnergyDensity, 1e6, 0}, {"BTU/CF", kEnergyDensity, kBtu / kCubicFoot, 0},
    // Mass per energy (emission factors).
    {"KG/J", kMassPerEnergy, 1, 0}, {"KG/GJ", kMassPerEnergy, 1e-9, 0},
    {"KG/MW-HR", kMassPerEnergy, 1 / (1e6 * kHour), 0},
    {"LB/MMBTU", kMassPerEnergy, kPound / (1e6 * kBtu), 0},
    {"KG/BATCH", kMassPerBatch, 1, 0}, {"LB/BATCH", kMassPerBatch, kPound, 0},
    // Viscosity; MPA-S is the millipascal second, the centipoise's metric twin.
    {"PA-S", kDynamicViscosity, 1, 0}, {"MPA-S", kDynamicViscosity, 1e-3, 0},
    {"POISE", kDynamicViscosity, 0.1, 0}, {"CPOISE", kDynamicViscosity, 1e-3, 0},
    {"CP", kDynamicViscosity, 1e-3, 0}, {"CENTIPOISE", kDynamicViscosity, 1e-3, 0},
    {"M2/S", kKinematicViscosity, 1, 0}, {"MM2/S", kKinematicViscosity, 1e-6, 0},
    {"STOKES", kKinematicViscosity, 1e-4, 0}, {"CSTOKE", kKinematicViscosity, 1e-6, 0},
    {"CST", kKinematicViscosity, 1e-6, 0}, {"CENTISTOKES", kKinematicViscosity, 1e-6, 0},
    // Electrical.
    {"V", kVoltage, 1, 0}, {"KV", kVoltage, 1e3, 0}, {"A", kCurrent, 1, 0},
    {"KA", kCurrent, 1e3, 0}, {"OHM", kResistance, 1, 0}, {"KOHM", kResistance, 1e3, 0},
    {"OHM-M", kResistivity, 1, 0}, {"OHM-CM", kResistivity, 1e-2, 0},
    {"OHM-IN", kResistivity, kInch, 0},
    // Illuminance: lux and foot-candles.
    {"LUX", kIlluminance, 1, 0}, {"LX", kIlluminance, 1, 0},
    {"FC", kIlluminance, 1 / kSquareFoot, 0},
    // Angle and ratios.
    {"RAD", kAngle, 1, 0}, {"RADIAN", kAngle, 1, 0}, {"RADIANS", kAngle, 1, 0},
    {"DEGREE", kAngle, kPi / 180, 0},
    {"DEGREES", kAngle, kPi / 180, 0},
    {"FRACTION", kRatio, 1, 0}, {"PERCENT", kRatio, 1e-2, 0}, {"PCT", kRatio, 1e-2, 0},
    {"%", kRatio, 1e-2, 0}, {"PPM", kRatio, 1e-6, 0},
    // Money: the dollar alone, so no exchange rate is ever assumed.
    {"USD", kCurrency, 1, 0}, {"USD/M2", kCostPerArea, 1, 0},
    {"USD/SF", kCostPerArea, 1 / kSquareFoot, 0}, {"USD/M3", kCostPerVolume, 1, 0},
    {"USD/CF", kCostPerVolume, 1 / kCubicFoot, 0},
    {"USD/CY", kCostPerVolume, 1 / (27 * kCubicFoot), 0},
    {"USD/BD FT", kCostPerVolume, 1 / (144 * kCubicInch), 0},
    {"USD/KG", kCostPerMass, 1, 0}, {"USD/LB", kCostPerMass, 1 / kPound, 0},
    // Counts per length.
    {"MESH", kMeshCount, 1 / kInch, 0}, {"FIN/M", kFinDensity, 1, 0},
    {"FIN/CM", kFinDensity, 1e2, 0}, {"FIN/INCH", kFinDensity, 1 / kInch, 0},
    {"FIN/IN", kFinDensity, 1 / kInch, 0}, {"FIN/FT", kFinDensity, 1 / kFoot, 0},
    // Scales and counts that convert only to themselves.
    {"GAUGE", kGauge, 1, 0}, {"BWG", kBwg, 1, 0}, {"AWG", kAwg, 1, 0},
    {"AWG/KCML", kAwgKcmil, 1, 0}, {"PAIR", kPairs, 1, 0}, {"LOOP(S)", kLoops, 1, 0},
    {"COATS", kCoats, 1, 0}, {"CLASS", kClass, 1, 0}, {"BAGS", kBags, 1, 0},
    {"BAG-50KG", kBags50Kg, 1, 0},
};
// clang-format on

#undef GAUGE

// Folds the ASCII letters a to z and returns other characters unchanged, whatever the locale. Both
// the hash and the comparison go through it, which is what keeps them in agreement. It also means
// that two units cannot differ by case alone: "mw" and "MW" reach the same row.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Hashes the folded characters, so that names which CaseInsensitiveEqual calls equal get equal
// hashes. The map relies on this: without the folding, "ft" could land in another bucket than "FT"
// and not be found.
struct CaseInsensitiveHash {
  size_t operator()(std::string_view text) const {
    // The starting value of the 64-bit form of the hash, and the result for an empty text.
    size_t hash = 14695981039346656037ull;  // FNV-1a
    // The character is mixed in before the multiplication, which is the order FNV-1a prescribes.
    // The cast to unsigned char keeps a character above 127 from being sign-extended and flipping
    // the upper bits where char is signed. The product may overflow; unsigned arithmetic wraps,
    // which the hash depends on.
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
    return hash;
  }
};

// Compares character by character after folding. Blanks and punctuation count, which is why
// spellings such as "W/M2" and "W /M2" each have a row of their own.
struct CaseInsensitiveEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    // Besides being a quick way out, this keeps the loop below inside both texts, and it stops
    // "IN" from matching the start of "INCH".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
  }
};

using UnitIndex =
    std::unordered_map<std::string_view, const Unit*, CaseInsensitiveHash, CaseInsensitiveEqual>;

// The lookup from unit name to its row in kUnits, built on the first call and only read
// afterwards. Initialization of a function-local static runs once even when several threads make
// the first call together.
const UnitIndex& Index() {
  // The static is a pointer whose map is never deleted, so no destructor runs at exit and
  // destructors of other static objects can still look units up.
  static const UnitIndex* index = [] {
    auto* built = new UnitIndex;
    // The loop variable has to be a reference: the map stores the address of the row, and the
    // address of a copy would dangle after each turn. Names are viewed, not copied. emplace leaves
    // an existing key alone, so if two rows had names equal apart from case, the earlier one would
    // win without any message.
    for (const Unit& unit : kUnits) built->emplace(unit.name, &unit);
    return built;
  }();
  return *index;
}

// Writes the exponents as a product followed by its divisors, walking the base quantities in table
// order. Energy {1, 2, -2} gives "M*L^2/T^2" and Voltage {1, 2, -3, 0, -1} gives "M*L^2/T^3/I".
// Zero exponents leave no trace.
std::string Formula(const Dimension& dimension) {
  // Expects an exponent of at least 1; the callers below skip zeros and pass negative ones with
  // the sign turned. An exponent of 1 is left unwritten, so L stays "L" while L squared is "L^2".
  auto power = [](char symbol, int exponent) {
    std::string text(1, symbol);
    if (exponent > 1) text += "^" + std::to_string(exponent);
    return text;
  };
  std::string numerator;
  std::string denominator;
  for (int i = 0; i < kBaseCount; ++i) {
    int exponent = dimension.exponents[i];
    if (exponent > 0) {
      // The star goes before a factor only when another one precedes it, so the text never starts
      // with "*".
      numerator += (numerator.empty() ? "" : "*") + power(kBaseSymbols[i], exponent);
    }
    // Each divisor carries its own slash, so no brackets are needed: "/T^3/I" reads from left to
    // right as division by both.
    if (exponent < 0) denominator += "/" + power(kBaseSymbols[i], -exponent);
  }
  // With nothing above the line a "1" stands in, so Frequency reads "1/T" and a dimension with no
  // exponents, such as Angle, reads just "1".
  return (numerator.empty() ? "1" : numerator) + denominator;
}

// The display texts of all dimensions, made together on the first call and in the order of
// kDimensions, so a DimensionId is also the index here. The vector does not change after it is
// built, which keeps references to its strings valid.
const std::vector<std::string>& DimensionTexts() {
  // Held through a pointer that is never deleted, as in Index, so the strings outlive static
  // destruction.
  static const std::vector<std::string>* texts = [] {
    auto* built = new std::vector<std::string>;
    for (const Dimension& dimension : kDimensions) {
      // Gives, for example, "Length (L)" or "Mass per energy (T^2/L^2)". The name is needed beside
      // the formula because several dimensions share one: Mesh count and Fin density are both
      // "1/L".
      built->push_back(std::string(dimension.name) + " (" + Formula(dimension) + ")");
    }
    return built;
  }();
  return *texts;
}

}  // namespace

// Finds the row of a unit by its name in any letter case, or returns null for a null or unknown
// name. Nothing is trimmed, so "FT " with a trailing blank is unknown. The result points into
// kUnits itself: callers must not free it, and equal names give the same pointer each time.
const Unit* FindUnit(const char* name) {
  if (name == nullptr) return nullptr;
  const UnitIndex& index = Index();
  // The view only borrows the caller's characters for the length of the search, so the name need
  // not outlive the call.
  auto found = index.find(std::string_view(name));
  return found != index.end() ? found->second : nullptr;
}

// The argument has to be a DimensionId value, 0 to kDimensionCount - 1, such as the one a kUnits
// row carries; the index is used without a range check. The reference stays valid for the rest of
// the run, so callers may keep it.
const std::string& DimensionText(int dimension) { return DimensionTexts()[dimension]; }

}  // namespace zyunits
