/*
** Facets as text, shared by every facet worker: the typed facet text that stands for a facet
** in a dictionary, a facet holder's dictionary worked on in memory, and what each form of the
** facet readers accepts and delivers.
**
** A facet holder's value is a dictionary text (name "#@!@#" value, pairs joined by "#$!$#")
** of facet name to typed facet text: "_$_F_TYPE__", the type's letter, the facet's value
** text. The store-mode workers change it through a generic slot on the holder; the
** memory-mode workers through a FacetDictionary on the holder's text in the memory pair list.
** Both refuse a name or value that the text form could not carry back unchanged.
*/
#ifndef ZYBASE_OBJECTS_FACET_TEXT_H
#define ZYBASE_OBJECTS_FACET_TEXT_H

#include "contracts/store/stored_forms.h"
#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_str_list.h"
#include "contracts/text/zy_string.h"
#include "values/zy_facet.h"

namespace zyvalue {

// The dictionary text form and the facet holders' names are the store's stored forms
// (stored_forms.h): "__$$_SLOT_" + slot + "_FACET__" (a value slot's pair P: "__$$_SLOT_" +
// slot + "_" + P + "_FACET__").
using zystore::IsFacetHolderName;
using zystore::kHolderPrefix;
using zystore::kHolderPrefixLength;
using zystore::kHolderSuffix;
using zystore::kHolderSuffixLength;
using zystore::kNameDelimiter;
using zystore::kPairDelimiter;

// What a slot that gets a facet and has no value is given, so that it exists beside its holder.
constexpr char kBlankValue[] = " ";

// 1 when text can stand as a name or value in the dictionary text form and be read back
// unchanged (it holds no delimiter and forms none with a delimiter beside it); 0 for null.
int FitsPairTextForm(const char* text);

// The typed facet text of value into out. With held (a facet the entry holds already, given
// for an append), a text or list value joins it as a list facet: the list prefix, held's
// value text, a line feed, value's text. 0 when value has no type prefix or no value text.
int TypedFacetText(const CzyFacet& value, const CzyFacet* held, CzyString& out);

// What the reader forms accept of a facet read, and deliver: a number (units copied when the
// facet has units and units is given), a text or a list's items joined by line feeds, a
// list, a boolean. 0 for a facet of another kind, outputs untouched.
int DeliverNumber(const CzyFacet& read, double& number, char* units);
int DeliverText(const CzyFacet& read, char* text);
int DeliverList(const CzyFacet& read, CStrList& list);
int DeliverFlag(const CzyFacet& read, int& flag);

// A facet dictionary held in memory.
class FacetDictionary {
 public:
  FacetDictionary();
  // Adds the pairs of a dictionary text; empty and blank texts hold none.
  void Load(const char* text);
  // Clears value and reads the facet into it; its validity.
  int Get(const char* facet, CzyFacet& value) const;
  // Sets the facet's typed text (with append, joining a held text or list facet); 0 when the
  // facet has no typed text or the name or text cannot stand in the text form.
  int Set(const char* facet, const CzyFacet& value, int append);
  // 1 when the facet was held.
  int Delete(const char* facet);
  // The dictionary text; 0 (out empty) when no facet is held.
  int Text(CzyString& out) const;

 private:
  CzyStrListPair pairs_;
};

}  // namespace zyvalue

#endif
