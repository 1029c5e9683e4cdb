/*
** CzyValueSlot: a value object that stands for one stored slot of one stored object and reads
** that slot's value as a dictionary of name/value pairs.
**
** The dictionary lives in memory. loadSlot adds the stored pairs to it; unloadSlot, Process and
** Commit write it back whole (so does UnLoadAllSlots when it is given facet texts), and nothing
** else does: pair changes are not stored until then, and the destructor never stores them. One
** load is one store read and one write-back one store write, however many pairs changed.
**
** While it is held, the value, enumeration and bulk workers of the value object address the
** pairs instead of the object's slots: the slot-name argument of GetValue, SetValue, GetSlots,
** FindSlots, AddSlots, DeleteSlots, LoadAllSlots and UnLoadAllSlots names a pair. Pairs have no
** parents, so reads with inheritance find the value slot's own pairs only.
**
** The stored text form is fixed: each pair as name, "#@!@#", value; pairs joined by "#$!$#".
** It is written through the value object's text setter, so a dictionary text longer than 6000
** characters is kept over chunk slots and read back whole, up to 156,000 characters. A pair
** name or value that the text form could not carry back unchanged (it holds a delimiter, or
** would form one with the delimiter beside it) is refused with 0, so that a stored dictionary
** is never corrupted by one bad pair; so is a pair value longer than 156,000 characters, which
** no stored dictionary can hold.
**
** The facets of pair P are kept outside the dictionary, in the stored slot "__$$_SLOT_" +
** slot name + "_" + P + "_FACET__" of the same object (its facet holder).
**
** Results: nonzero for success, 0 for failure. Nothing here throws or prints.
*/
#ifndef ZYBASE_SLOTS_ZY_VALUE_SLOT_H
#define ZYBASE_SLOTS_ZY_VALUE_SLOT_H

#include "../contracts/text/zy_pair_list.h"
#include "../contracts/text/zy_str_list.h"
#include "../contracts/text/zy_string.h"
#include "../objects/zy_value_object.h"
#include "../values/zy_facet.h"
#include "../values/zy_slot.h"
#include "../zybase_export.h"

// The library's own reach into the value slot: internal.
namespace zyslot {
class ValueSlotAccess;
}  // namespace zyslot

class ZYBASE_API CzyValueSlot : public CzyValueObject {
  friend class zyslot::ValueSlotAccess;

 public:
  // The delimiters of the stored text form: between a name and its value, between pairs.
  static constexpr const char* kNameDelimiter = "#@!@#";
  static constexpr const char* kPairDelimiter = "#$!$#";

  // An empty value slot: no object, file or slot name, not valid, not in memory mode.
  CzyValueSlot();
  // instance, object name and class id as the value object takes them; reserved is not used;
  // inMemory asks for memory mode, which starts only when LoadObject is called after the
  // caller has set the file (SetFn) and slot name and called Validate.
  CzyValueSlot(unsigned long instance, const char* name, unsigned long classId, int reserved,
               int inMemory);
  // An empty value slot as the default constructor makes it, with only inMemory taken; the
  // other arguments are accepted and not used.
  CzyValueSlot(unsigned long instance, const char* first, const char* second, unsigned long classId,
               int reserved, int inMemory);
  // Copies the value object, the slot name and the dictionary; the copy's dictionary is its
  // own.
  CzyValueSlot(const CzyValueSlot& other);
  CzyValueSlot& operator=(const CzyValueSlot& other);
  // Writes nothing of the dictionary: pairs not written by unloadSlot, Process or Commit are
  // lost.
  ~CzyValueSlot() override;

  // The stored slot this value slot stands for (never null; empty until set).
  const char* SlotName() const;
  // Replaces the slot name only: nothing is loaded, emptied or written. To move to another
  // slot, call emptySlot, SetSlotName and loadSlot in that order.
  void SetSlotName(const char* slot);

  // Writes the dictionary text as the stored slot's whole value (in memory mode, into the
  // memory pair list). 0 when writes are refused, the value slot is not valid, a file, object
  // or slot name is missing, or the text cannot be stored.
  int Process();

  // ---- value object operations replaced, in the value object's table order ----

  // Creates the database file, the object (without parents) and an empty slot as needed; the
  // dictionary is untouched. 0 without a file or object name, when the file cannot be opened
  // or created, or when the store refused or failed the object or the slot; else 1.
  int Create() override;
  // The store's nonzero result when the slot, or the first chunk of its split value, has a
  // value; 0 otherwise, also when the file cannot be opened.
  int Exists() override;
  // Deletes the facet holders of the pairs held in memory, then the stored slot with the
  // chunks of a split value, all or none, and leaves the value slot not valid. 1 when the
  // object existed and the deletes landed; 0 otherwise, and a delete that the store refused
  // or failed leaves the value slot valid.
  int Delete() override;
  // Process().
  int Commit() override;
  // Not passed on to the stored object: 0.
  int SendMessageA(const char* message) override;

 protected:
  // Pair names into the CStrList names (added with add nonzero, else replacing its items);
  // with withHolders, followed by the names of the facet holders that exist for them.
  int gS(void* names, int add, int withHolders) override;
  // A pair has facets when its holder is in gS's listing with holders.
  int hFs(const char* pair) override;
  // Removes / adds (with empty values) the pairs named in the CStrList names.
  int dS(void* names) override;
  int aS(void* names) override;
  // Appends to the CStrList names the pairs whose value text equals value's text form; the
  // number appended.
  int gSofVal(CzySlot& value, void* names, int add) override;

  // Pair readers. The pair's value text read as a facet / as a slot value / copied whole into
  // text (kLongValueBufferSize always suffices) / as a number with units. inherit is ignored
  // and *inherited never written. 0 for an absent pair, outputs untouched.
  int gSV(const char* pair, CzyFacet& value) override;
  int gSV(const char* pair, CzySlot& value, int inherit, int* inherited) override;
  int gSV(const char* pair, char* text, int inherit, int* inherited) override;
  int gSV(const char* pair, double& number, char* units, int inherit, int* inherited) override;

  // Pair writers, in memory only; append nonzero adds the text as a further line (a value of
  // blanks only keeps it in front without a line break). The facet form stores the typed
  // facet text; with append, a text or list facet joins a facet held by the pair as a list.
  // 0 for a missing pair name, an invalid value slot, a blob (it has no text form) or a name
  // or value refused by the text form.
  int sSV(const char* pair, CzyFacet& value, int append) override;
  int sSV(const char* pair, CStrList& value, int append) override;
  int sSV(const char* pair, CzySlot& value, int append) override;
  int sSV(const char* pair, const char* text, int append) override;
  int sSV(const char* pair, double number, const char* units, int append) override;

  // Bulk pairs. lA appends the pairs to the CStrLists names and values in dictionary order
  // and, when facets is given, each name's facet holder text (or "") to facets. uA sets the
  // pairs of the parallel lists (clear nonzero drops the held ones first); with facets it also
  // writes each pair's facet holder (merge nonzero merges into the stored one) and then
  // commits the dictionary, all in one store transaction: 0 when the store refused or failed
  // any of it. type is not used.
  int lA(void* names, void* values, void* facets, int add, ZY_SLOT_TYPE type) override;
  int uA(void* names, void* values, void* facets, int clear, int merge) override;

  // The facet holder name of a pair: "__$$_SLOT_" + slot name + "_" + pair + "_FACET__";
  // empty when the slot name is empty or pair is null.
  CzyString gSFN(const char* pair) override;

 public:
  // Whole-object exchange and editing do not apply to a value slot: 0.
  int SaveData(unsigned long kind, CStrList& names, CStrList& values, CStrList& facets,
               CStrList* extra) override;
  int GetData(unsigned long& kind, CStrList& names, CStrList& values, CStrList& facets,
              CStrList* extra) override;
  int Edit(ZY_HWND window) override;

 protected:
  // The facet workers of the value object serve pairs as they are: a pair's holder is named
  // by gSFN, has facets when gS lists it, and the " " value that a first facet gives goes to
  // the pair. These keep them in reach beside the two appended below.
  using CzyValueObject::sSF;
  using CzyValueObject::sSFtM;

  // ---- appended operations: a boolean facet on a pair, in the store / in memory ----
  virtual int sSF(const char* pair, const char* facet, int value, int append);
  virtual int sSFtM(const char* pair, const char* facet, int value, int append);

  // Empty slot name and dictionary, the text form's delimiters, kind flag 1; loads the object
  // when the in-memory flag is set (nothing while the value slot is not yet valid).
  void Init();

  // Adds the stored pairs to the dictionary (held pairs with the same names take the stored
  // values). 0 for an invalid value slot or a slot that cannot be read; the dictionary then
  // keeps its pairs.
  int loadSlot();
  // Writes the dictionary text as the stored slot's whole value; 0 for an invalid value slot
  // or when the value object's text setter refuses.
  int unloadSlot();
  // Removes every pair; nothing stored changes. 1.
  int emptySlot();
  // The two above on the object's memory pair list in memory mode.
  int loadSlotfromMemory();
  int unloadSlottoMemory();

 private:
  CzyString m_slotName;
  CzyStrListPair m_dictionary;
};

#endif
