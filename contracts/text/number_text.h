/*
** The one reader of decimal number texts inside the text and list library: CzyString::IsNumeric
** and CzyStringLib::APIConvertToDouble both ask it, so the two never disagree on what a number
** is. Internal to the library; not exported.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_NUMBER_TEXT_H
#define ZYBASE_CONTRACTS_TEXT_NUMBER_TEXT_H

#include <cstddef>

namespace zytext {

// Reads a whole text that is one finite decimal number: optional blanks (space, tab, carriage
// return, line feed) around it, an optional sign, digits with an optional decimal point (at
// least one digit), an optional exponent. True with the number in *value (when value is not
// null); false for a null text or anything else, with *value untouched. A number too small for
// a double reads as zero; one too large is refused. The decimal point is always '.', whatever
// the locale.
bool ReadDecimalNumber(const char* text, std::size_t length, double* value);

}  // namespace zytext

#endif
