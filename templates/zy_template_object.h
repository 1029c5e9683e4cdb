/*
** CzyTemplateObject: the input form of one equipment or cost item, kept as a stored object of a
** template store. Each stored slot of the object is one form field (a template slot) whose
** value is a dictionary of the field's attributes; the value slot underneath holds the
** dictionary of the current field in memory.
**
** Attribute values are typed texts: "_$T$_", one letter (N number, C text, B flag, D limit) and
** the value text. GetSlotAttribute gives them back without the prefix and the letter.
**
** Templates are built from raw entries (CreateInfoFromRaw): the caller's parallel lists of
** field names and raw field texts, whose items may carry, in their data words, the addresses
** of further lists (pick lists and their second-level lists). Those lists are only read; a
** data word of 0 means there is none. A build runs as one store transaction on the template's
** file, so a build that fails or is killed leaves the file as it was before the build.
**
** Pick lists ("S-" + pointer), the "Scroll Numbers" index, the second-level lists ("Sub Scroll
** Lists", a template of type 8004) and the notes ("Note Lists") are objects of the template's
** own file. Second-level lists are read back from the store of this class chosen by the
** inch-pound flag ("EqTplIP" or "EqTplMet" in the "SystemCacheDir" directory), whatever file
** the template itself is in.
**
** Results: nonzero for success, 0 for failure. Nothing here throws. The raw-entry parser
** reports a missing cross-reference object through m_printf and a number it cannot cross
** reference on standard output; nothing else prints.
*/
#ifndef ZYBASE_TEMPLATES_ZY_TEMPLATE_OBJECT_H
#define ZYBASE_TEMPLATES_ZY_TEMPLATE_OBJECT_H

#include <cstdint>

#include "../contracts/text/zy_str_list.h"
#include "../contracts/text/zy_string.h"
#include "../slots/zy_value_slot.h"
#include "../values/zy_slot.h"
#include "../zybase_export.h"

// The library's own reach into the template: internal.
namespace zytemplate {
class TemplateAccess;
}  // namespace zytemplate

class ZYBASE_API CzyTemplateObject : public CzyValueSlot {
  friend class zytemplate::TemplateAccess;

 public:
  // The template type of the second-level list object "Sub Scroll Lists".
  static constexpr unsigned long kSubScrollType = 8004;
  // The buffer sizes of the attribute reader and the install-directory lookup.
  static constexpr int kAttributeBufferSize = 6144;
  static constexpr int kDirectoryBufferSize = 512;

  // An empty template: no object, file or path; inch-pound; not valid.
  CzyTemplateObject();
  // The template name (trailing blanks removed) of type templateType in the database file
  // (name, optionally with directory). Valid when the object exists and its first stored slot
  // reads, or, with create nonzero, once the file and object are made. inMemory loads the
  // object into memory. The current slot is empty afterwards.
  CzyTemplateObject(unsigned long instance, const char* file, const char* name,
                    unsigned long templateType, int inchPound, int create, int inMemory);
  // The template name (trailing blanks removed) of the template store: "EqTplIP" (inchPound
  // nonzero) or "EqTplMet" in the "SystemCacheDir" directory, user instance 1. Never creates:
  // a template that is not there stays not valid, and so does one whose directory does not
  // fit kDirectoryBufferSize.
  CzyTemplateObject(unsigned long templateType, const char* name, int inchPound, int inMemory);
  // Copy the value slot and the inch-pound flag.
  CzyTemplateObject(const CzyTemplateObject& other);
  CzyTemplateObject& operator=(const CzyTemplateObject& other);
  ~CzyTemplateObject() override;

  // 1 for an inch-pound template, 0 for a metric one.
  int IsIP();
  // 1 when the template type is 8000 to 8008.
  int IsValidTemplateType();

  // Creates the file (when missing), the object without parents and the current slot; 0
  // without a file or object name or when the file can be neither opened nor created, else 1.
  int Create() override;
  // The store's read of the current slot (or of the first chunk of its split value) when the
  // object exists; 0 otherwise, also when the file cannot be opened.
  int Exists() override;

  // The current field's dictionary: loadSlot adds the stored attributes (0 for an invalid
  // template or a field that cannot be read); unloadSlot writes the dictionary as the field's
  // stored value; EmptySlot drops every attribute without writing (1); Clean does the same
  // through the attribute names (0 when they cannot be listed).
  using CzyValueSlot::loadSlot;
  using CzyValueSlot::unloadSlot;
  int EmptySlot();
  int Clean();

  // ---- whole fields (stored slots of the object) ----

  // Stores the field name with a dictionary of the one attribute "Name" = C + name; the
  // current field is not touched. 0 for a missing name or one the dictionary text cannot
  // carry, an invalid template or a file open read-only.
  int CreateObjectSlot(const char* name);
  // Deletes the stored slots named by the lines of names / by the list. 0 for an invalid
  // template, a file open read-only or null names; else 1.
  int DeleteObjectSlot(const char* names);
  int DeleteObjectSlot(CStrList names);
  // Deletes every stored slot of the object; 0 for an invalid template.
  int DeleteObjectSlots();
  // The stored slot names of the object (facet holders only with withHolders), added to names
  // when add is nonzero; 0 for an invalid template. GetSlots (inherited) lists through gS.
  int GetObjectSlots(CStrList& names, int add, int withHolders);

  // ---- attributes ----

  // The attribute of the field slot, without its type prefix, into value. slot becomes the
  // current field (reloaded) when it differs from it without regard to case. Values are read
  // up to kAttributeBufferSize - 1 characters. 1 when the attribute was found; 0 (value
  // untouched) for a null name or one beginning with a line feed, else 0 with value "".
  int GetSlotAttribute(const char* slot, const char* attribute, CzyString& value);
  // The same into value, which must hold kAttributeBufferSize characters; 0 with value
  // untouched for null arguments.
  int GetSlotAttribute(const char* slot, const char* attribute, char* value);

  // ---- bulk transfer of stored slots ----

  // lAD / uAD with the same arguments.
  int LoadAllSlotData(CStrList& names, CStrList& values, int add, ZY_SLOT_TYPE type);
  int UnLoadAllSlotData(CStrList names, CStrList values, int replace);

  // ---- building from raw entries ----

  // Writes the "Title" field from the caller's "Title" entry (which leaves both lists), then
  // hands copies of the lists to the builder of the template type. 1 when at least one entry
  // became a field; 0 for a type without a builder, an invalid template, a file open
  // read-only, or when the build or one of its fields could not be stored (nothing of the
  // build is then kept in the file; the "Title" entry has left the lists all the same).
  int CreateInfoFromRaw(CStrList& names, CStrList& entries);
  // Stores the plain slots "Class" (8000) and "Unit Type" ("1" for inchPound nonzero, else
  // "0"); the first argument is not used. 0 for an invalid template or a file open read-only.
  int CreateTemplateInfo(unsigned long unused, int inchPound);

  // ---- pick lists and notes ----

  // The pick list of a field (its "Scroll Pointer") / of a pointer: item names (sub-list
  // number in the data word, 0 for none) and values, in stored order. 0 for a field name that
  // is null or begins with a line feed, a field without pointer, a pointer below 1 (lists
  // untouched) or a list that is not stored.
  int GetSlotScrollLists(const char* slot, CStrList& names, CStrList& values);
  int GetScrollListsByPointer(long pointer, CStrList& names, CStrList& values);
  // The item names of a second-level list; 0 when the list store cannot be opened (names
  // untouched) or the list is not stored (names emptied).
  int GetSubScrollListsByNumber(unsigned long number, CStrList& names);
  // 1 when the item at index of a list given by the readers above has a second-level list (a
  // data word above 1000).
  int HasSubScroll(unsigned int index, CStrList names);
  // The notes of a field (its "Notes Pointer") / of a pointer, as one text of lines. 0 for a
  // field name that is null or begins with a line feed, a pointer of 0 or less (notes
  // untouched), or notes that are not stored.
  int GetSlotNotes(const char* slot, CzyString& notes);
  int GetNotesByPointer(long pointer, CzyString& notes);

  // ---- unit names ----

  // The unit names of a unit number (rounded to a whole number): the inch-pound name when
  // inchPound is nonzero, else the metric one, into name, and the unit ID into unitId when the
  // unit has one (else unitId keeps its value). 1 when the number has a row; 0 with name ""
  // otherwise.
  static int LookUpUnitInfo(double unitNumber, int inchPound, int& unitId, CzyString& name);

 protected:
  // No file or path; the object name loses its trailing blanks; inch-pound.
  void Init();
  // 1 when the template type is 8003 or 8004.
  int IsScrollType();
  // The attribute names of the current field for scroll types, else the stored slot names.
  int gS(void* names, int add, int withHolders) override;

  // names and values emptied, then each name that gS gives with its stored value as text (""
  // when it cannot be read); with a type other than ZY_SLOT_NONE, a name whose value is of
  // another type is left out. 0 for an invalid template or a null list.
  int lAD(void* names, void* values, int add, ZY_SLOT_TYPE type);
  // Writes item i of values as the stored slot names[i] for every name that is not blank;
  // replace nonzero first deletes the stored slots that gS gives. 0 for an invalid template, a
  // file open read-only, a null list or fewer values than names.
  int uAD(void* names, void* values, int replace);

  // Builders: the title field, then one builder per family of template types. Each makes a
  // field of every entry that is not one of its header names and whose raw entry parses; 1
  // when at least one did. Size and stream templates get no fields (1).
  int CreateTitleInfo(CStrList& names, CStrList& entries);
  int CreateCostAPIInfo(CStrList names, CStrList entries);
  int CreateBulkInfo(CStrList names, CStrList entries);
  int CreateUnitInfo(CStrList names, CStrList entries);
  int CreateSizeInfo(CStrList names, CStrList entries);
  int CreateStreamInfo(CStrList names, CStrList entries);

  // Stores the pick list of the raw entry at index as "S-" + pointer, unless its scroll
  // number is stored already; 0 when the pointer is empty or longer than 125 characters or
  // the list object cannot be made.
  int CreateScrollInfo(const char* pointer, unsigned long index, CStrList names, CStrList entries);
  // Stores the lines from first on as the note list "N-" + pointer when the first of them
  // begins with "__#NOTE#__"; 0 when the pointer is unusable or "Note Lists" cannot be made.
  int CreateNoteInfo(const char* pointer, unsigned long first, CStrList lines);

 private:
  // Writes the attributes of the raw entry at index into the dictionary and renames the
  // current field through the cross-reference object. 0 for an entry of fewer than sixteen
  // lines, else 1.
  int ParseRawEntries(unsigned long index, const CStrList& names, const CStrList& entries);
  // The loop of every builder: skip(name) tells a header entry, before(name) runs ahead of
  // the parse and after(name) behind it.
  template <typename Skip, typename Before, typename After>
  int BuildFields(const CStrList& names, const CStrList& entries, Skip skip, Before before,
                  After after);
  // CreateScrollInfo's work on the caller's lists as they are.
  int StoreScrollList(const char* pointer, unsigned long index, const CStrList& names,
                      const CStrList& entries);
  // The "S-" / "N-" name of a pointer (a "_$T$_" prefix and its letter dropped) into name; 0
  // with name untouched for a null, empty or over-long pointer.
  int CreateScrollSlotName(const char* pointer, CzyString& name);
  int CreateNotesSlotName(const char* pointer, CzyString& name);
  // Copies the pick list names and values that the data words of names[index] and
  // entries[index] point to; 0 (out lists untouched) when either is 0.
  int GetScrollInfoFromLists(unsigned long index, const CStrList& names, const CStrList& entries,
                             CStrList& itemNames, CStrList& itemValues);
  // The second-level list that the data word of itemNames[index] points to, or null.
  static const CStrList* GetSubScrollInfoFromList(unsigned long index, const CStrList& itemNames);
  // The note lines from first on when the first begins with "__#NOTE#__" (marker dropped).
  static int GetNotesInfoFromLists(unsigned long first, const CStrList& lines, CStrList& notes);

  std::int32_t m_inchPound;
  // Fields of the running build that could not be committed.
  std::int32_t m_failedCommits;
};

#endif
