/*
** CzyValueObject: the abstract object whose named slots and facets live in the object store.
**
** Every store operation of the class runs inside the call bracket: when nobody in the process
** has the database file open, the file is opened for that one call and closed again (without
** the save step) at its end; a file that is already open, whoever opened it, is used and left
** open. An application that makes many calls therefore opens the file first (OpenFile) and
** keeps it open until CloseFile.
**
** Values cross the store as one text each. A text longer than 6000 characters is stored as a
** run of chunk slots named "_#SPLIT__" + slot + "__#" + index + "_" (index from 1, at most 26
** chunks, so at most 156,000 characters) and joined again on reading; the base slot holds
** nothing while its value is split. Each write that deletes and rewrites chunks is one store
** transaction, so a process that dies mid-write leaves the old value or the new one.
** Chunks are looked for after a failed read or delete of the base slot only when the store's
** status right after that failure says the slot is absent (ZY_LD_NO_SLOT).
**
** Memory mode (asked for at construction): the stored object is loaded once into the memory
** pair list, reads and writes of slots and facets go there and set the modified flag, and the
** object is written back by UnLoadObject or the destructor: the store becomes the memory pair
** list. When the database did not change since the list last matched it, only the names that
** memory changed are written; otherwise the whole stored object is compared with the list.
** Reads through parents always go to the store, after writing pending changes back.
**
** Derived classes change behaviour only by overriding the protected virtual workers (gSV, sSV,
** gSF, sSF, gS, ...); the public operations keep their permission checks. The order of the
** virtual operations below is the class's contract with its derived classes: do not reorder.
**
** Results: 1 (or the store's nonzero result) for success, 0 for failure. Nothing here throws
** or prints.
*/
#ifndef ZYBASE_OBJECTS_ZY_VALUE_OBJECT_H
#define ZYBASE_OBJECTS_ZY_VALUE_OBJECT_H

#include <cstdint>

#include "../contracts/text/zy_pair_list.h"
#include "../contracts/text/zy_str_list.h"
#include "../contracts/text/zy_string.h"
#include "../frame/zy_base.h"
#include "../values/zy_facet.h"
#include "../values/zy_slot.h"
#include "../zybase_export.h"

// The platform's native window handle, as the Edit operations take it.
#if defined(_WIN32)
struct HWND__;
typedef HWND__* ZY_HWND;
#else
typedef void* ZY_HWND;
#endif

// The library's own reach into the object, and the changes memory mode notes: internal.
namespace zyvalue {
struct MemoryChanges;
class ValueObjectAccess;
}  // namespace zyvalue

class ZYBASE_API CzyValueObject : public CzyBaseObject {
  friend class zyvalue::ValueObjectAccess;

 public:
  // Chunk length and limits of long values.
  static constexpr int kChunkLength = 6000;
  static constexpr int kMaxChunks = 26;
  // Characters of the longest value, terminator apart.
  static constexpr int kLongValueLimit = kChunkLength * kMaxChunks;
  // Buffer sizes callers give the text readers: one slot value, a long value.
  static constexpr int kValueBufferSize = 6144;
  static constexpr int kLongValueBufferSize = kLongValueLimit + 1;

  // User instance 0, no object name, class id 0, not in memory mode.
  CzyValueObject();
  // instance, object name, class id; reserved is not used; inMemory asks for memory mode,
  // which starts only if loading the object succeeds.
  CzyValueObject(unsigned long instance, const char* name, unsigned long classId, int reserved,
                 int inMemory);
  // Copy every member, the file flags included; the copy owns its own texts and pairs.
  CzyValueObject(const CzyValueObject& other);
  CzyValueObject& operator=(const CzyValueObject& other);
  // In memory mode with unsaved changes, writes the object back to the store first.
  ~CzyValueObject() override;

  // ---- virtual operations, in table order (Create, Exists, Delete, Validate, IsValid,
  // UserInstance and both initValues come first, from the bases) ----

  // Nothing to commit or lock at this level: 0.
  virtual int Commit();
  virtual int Lock();
  virtual int UnLock();
  virtual int IsLocked();
  // Closes the file when this object opened it, or whoever opened it when force is nonzero;
  // with the save step when save is nonzero and the file is not read-only. Clears the open,
  // was-opened and read-only flags. The store's result, or 0 when the file is not open or was
  // opened by somebody else and force is 0.
  virtual int CloseFile(int save, int force);
  // Opens the file for update, or read-only (setting the read-only flag) when the update open
  // fails. 0 without doing anything when the file is open already (here or anywhere in the
  // process) or the object has no file name; else the store's result.
  virtual int OpenFile();

  // Slot reads. Text buffers must hold the whole value: kValueBufferSize for values of up to
  // 6000 characters, kLongValueBufferSize for long values. 1 when a value was delivered, else
  // 0 with the outputs untouched. The CzySlot form returns the slot's validity afterwards (a
  // slot that held a value keeps it when the store has nothing). The CzyFacet form gives 0 at
  // this level.
  virtual int GetValue(const char* slot, CzyFacet& value);
  virtual int GetValue(const char* slot, CzySlot& value);
  virtual int GetValue(const char* slot, char* text);
  // A number, and its units into units (when given and the value has units).
  virtual int GetValue(const char* slot, double& number, char* units);

  // Slot writes: append 0 replaces the value, nonzero adds the text as a further line. 1 when
  // the value was stored; 0, with the stored value unchanged, when refused (read-only file held
  // open, invalid object, missing names, a blob, a CzyFacet at this level, a text longer than
  // kLongValueLimit, an append that would pass it, a slot name too long to name its chunks) or
  // when the store refused or failed the write (a file open read-only, a lock held by another
  // process, an I/O error, a full disk).
  virtual int SetValue(const char* slot, CzyFacet& value, int append);
  virtual int SetValue(const char* slot, CStrList& value, int append);
  virtual int SetValue(const char* slot, CzySlot& value, int append);
  virtual int SetValue(const char* slot, const char* text, int append);
  // The number as its shortest round-trip text, then a line feed and units when there are
  // units (null, empty and a leading line feed mean none).
  virtual int SetValue(const char* slot, double number, const char* units, int append);

  // Replace the value with the given one; no units conversion at this level.
  virtual int SetValueWithConversion(const char* slot, CzySlot& value);
  virtual int SetValueWithConversion(const char* slot, double number, const char* units);

  // Reads that look through the object's parents when the object itself has nothing. The
  // object's own value wins. *inherited (when given) becomes 1 when the value came from a
  // parent, 0 when it is the object's own or nothing was found. Long values are never
  // inherited. 1 when a value was delivered.
  virtual int GetValueWithInheritance(const char* slot, CzySlot& value, int* inherited);
  virtual int GetValueWithInheritance(const char* slot, char* text, int* inherited);
  virtual int GetValueWithInheritance(const char* slot, double& number, char* units,
                                      int* inherited);

  // Delete the named slots (long values with their chunks), all or none; absent names are
  // nothing to delete. 0 when writes are refused or the store refused or failed a delete.
  virtual int DeleteAttribute(CStrList& slots);
  virtual int DeleteAttribute(const char* slot);
  // Passes message to the object in the store; the store's answer.
  virtual int SendMessageA(const char* message);

  // Facet reads: 0 when the slot has no facets, the facet is absent or of another kind than
  // the form reads, with the outputs untouched. The number form reads number facets (units
  // into units when given and the facet has some), the text form text facets and list facets
  // (items joined by line feeds; text must hold the whole text, kLongValueBufferSize always
  // suffices), the list form list facets, the int form boolean facets only; the CzyFacet form
  // reads any facet.
  virtual int GetFacet(const char* slot, const char* facet, int& flag);
  virtual int GetFacet(const char* slot, const char* facet, CStrList& list);
  virtual int GetFacet(const char* slot, const char* facet, CzyFacet& value);
  virtual int GetFacet(const char* slot, const char* facet, char* text);
  virtual int GetFacet(const char* slot, const char* facet, double& number, char* units);

  // Facet writes; the slot is given the value " " when it has none. 0 when writes are
  // refused, the store refused or failed a write, or the facet has no value text (a date) or a
  // name or value that the holder's dictionary text cannot carry (it holds "#@!@#" or
  // "#$!$#"); a write that fails leaves the slot and its facets as they were.
  virtual int SetFacet(const char* slot, const char* facet, int value, ZY_FACET_TYPE type,
                       int append);
  virtual int SetFacet(const char* slot, const char* facet, CStrList& list, int append);
  virtual int SetFacet(const char* slot, const char* facet, CzyFacet& value, int append);
  virtual int SetFacet(const char* slot, const char* facet, const char* text, int append);
  virtual int SetFacet(const char* slot, const char* facet, double number, const char* units,
                       int append);

 protected:
  // 1; no class of the library overrides it.
  virtual int CanGetValue();
  // 1 unless the file is held open read-only by this object.
  virtual int CanSetValue();

  // Slot enumeration workers; each void* is a CStrList.
  virtual int gS(void* names, int add, int withHolders);
  virtual int gSWI(void* names, int add, int withHolders);
  virtual int dS(void* names);
  virtual int aS(void* names);

  // Memory-mode twins of the workers: they work on the memory pair list only and set the
  // modified flag on every change. Reads of a slot whose long value stands there as chunks
  // join them; an empty text is no value, as in the store.
  virtual int gSfM(void* names, int add, int withHolders);
  virtual int dSfM(void* names);
  virtual int aStM(void* names);

  // Names of the slots whose value equals value, into the CStrList names.
  virtual int gSofVal(CzySlot& value, void* names, int add);

  // Slot value readers; inherit nonzero looks through the parents, *inherited (when given)
  // tells whether the value came from one.
  virtual int gSV(const char* slot, CzyFacet& value);
  virtual int gSV(const char* slot, CzySlot& value, int inherit, int* inherited);
  virtual int gSV(const char* slot, char* text, int inherit, int* inherited);
  virtual int gSV(const char* slot, double& number, char* units, int inherit, int* inherited);

  // Memory-mode slot readers.
  virtual int gSVfM(const char* slot, CzySlot& value);
  virtual int gSVfM(const char* slot, char* text);
  virtual int gSVfM(const char* slot, double& number, char* units);

  // Facet readers and their memory-mode twins.
  virtual int gSF(const char* slot, const char* facet, int& flag);
  virtual int gSF(const char* slot, const char* facet, CStrList& list);
  virtual int gSF(const char* slot, const char* facet, CzyFacet& value);
  virtual int gSF(const char* slot, const char* facet, char* text);
  virtual int gSF(const char* slot, const char* facet, double& number, char* units);
  virtual int gSFfM(const char* slot, const char* facet, int& flag);
  virtual int gSFfM(const char* slot, const char* facet, CStrList& list);
  virtual int gSFfM(const char* slot, const char* facet, CzyFacet& value);
  virtual int gSFfM(const char* slot, const char* facet, char* text);
  virtual int gSFfM(const char* slot, const char* facet, double& number, char* units);

  // Slot value writers.
  virtual int sSV(const char* slot, CzyFacet& value, int append);
  virtual int sSV(const char* slot, CStrList& value, int append);
  virtual int sSV(const char* slot, CzySlot& value, int append);
  virtual int sSV(const char* slot, const char* text, int append);
  virtual int sSV(const char* slot, double number, const char* units, int append);

  // Memory-mode slot writers.
  virtual int sSVtM(const char* slot, const char* text, int append);
  virtual int sSVtM(const char* slot, double number, const char* units, int append);

  // Facet writers and their memory-mode twins.
  virtual int sSF(const char* slot, const char* facet, int value, ZY_FACET_TYPE type, int append);
  virtual int sSF(const char* slot, const char* facet, CStrList& list, int append);
  virtual int sSF(const char* slot, const char* facet, CzyFacet& value, int append);
  virtual int sSF(const char* slot, const char* facet, const char* text, int append);
  virtual int sSF(const char* slot, const char* facet, double number, const char* units,
                  int append);
  virtual int sSFtM(const char* slot, const char* facet, int value, ZY_FACET_TYPE type, int append);
  virtual int sSFtM(const char* slot, const char* facet, CStrList& list, int append);
  virtual int sSFtM(const char* slot, const char* facet, CzyFacet& value, int append);
  virtual int sSFtM(const char* slot, const char* facet, const char* text, int append);
  virtual int sSFtM(const char* slot, const char* facet, double number, const char* units,
                    int append);

  // Bulk load and write of slots; each void* is a CStrList (facets may be null).
  virtual int lA(void* names, void* values, void* facets, int add, ZY_SLOT_TYPE type);
  virtual int lAWI(void* names, void* values, void* facets, int mark, int add, ZY_SLOT_TYPE type);
  virtual int uA(void* names, void* values, void* facets, int clear, int merge);

  // Load the object into the memory pair list (1 also when the load failed: the in-memory
  // flag tells) / write it back to the store (see UnLoadObject).
  virtual int lO();
  virtual int uO();

  // Bulk load and write of facets.
  virtual int lAF(void* names, void* facets, int add);
  virtual int uAF(void* names, void* facets, int replace);

  // Facet presence and deletion. hFs asks the store whether the holder is listed, without
  // listing.
  virtual int hFs(const char* slot);
  virtual int dF(const char* slot, const char* facet);
  virtual int dFfM(const char* slot, const char* facet);

 public:
  // Facet holder naming: "__$$_SLOT_" + slot + "_FACET__" and back.
  virtual CzyString GetSlotFacetName(const char* slot);
  virtual CzyString GetSlotNameFromFacetName(const char* name);

 protected:
  virtual CzyString gSFN(const char* slot);
  virtual CzyString gSNFFN(const char* name);

 public:
  // Whole-object exchange and editing, supplied by the derived classes.
  virtual int SaveData(unsigned long kind, CStrList& names, CStrList& values, CStrList& facets,
                       CStrList* extra) = 0;
  virtual int GetData(unsigned long& kind, CStrList& names, CStrList& values, CStrList& facets,
                      CStrList* extra) = 0;
  virtual int Edit(ZY_HWND window) = 0;

  // ---- non-virtual public operations ----

  // 1 when this object opened the file, or when the store reports it open, whoever opened it.
  int IsOpen();

  // Memory mode. LoadObject loads the stored object into the memory pair list (valid objects
  // in memory mode only, else 0); when the load fails the object stays in store mode.
  // UnLoadObject writes the memory pair list back as the whole stored object, in one store
  // transaction: 1 when it did or there was nothing to write; 0 for an object not valid or not
  // in memory mode, or when the store refused or failed the write-back, which leaves the stored
  // object as it was and the changes in memory.
  int LoadObject();
  int UnLoadObject();

  // Appends the object's parent names, as the store resolves them, to parents (the list is not
  // emptied); the store's result, 0 for an invalid object.
  int GetParents(CStrList& parents);

  // Slot enumeration and slot sets. AddSlots and DeleteSlots add or delete every slot named
  // (lines of the text form), or none: 0 when the store refused or failed one of them. A name
  // that is absent is nothing to delete and no failure.
  int GetSlots(CStrList& names, int add, int withHolders);
  int GetSlots(char* buffer, int size, int add, int withHolders);
  int FindSlots(CzySlot& value, CStrList& names, int add);
  int FindSlots(const char* text, CStrList& names, int add);
  int AddSlots(const char* names);
  int AddSlots(CStrList& names);
  int DeleteSlots(const char* names);
  int DeleteSlots(CStrList& names);
  int DeleteSlots();
  // The dimension text of units from the units library; whole 0 keeps only the part in
  // parentheses.
  static int GetDimension(char* units, CzyString& out, int whole);

  // Facets: whether the slot has any (one listing of the object's slot names); delete one,
  // and the slot's holder with its last facet.
  int HasFacets(const char* slot);
  int DeleteFacet(const char* slot, const char* facet);

  // Bulk load and write of all slots and facets as parallel lists: item i of names, values and
  // facets is one slot, its value text and its facet text (the whole dictionary text of its
  // facet holder, or ""). Facet holders and the chunks of long values never stand as names of
  // their own; a long value is loaded whole. None of these asks CanGetValue or CanSetValue.

  // Empties the lists and fills them; with a type other than ZY_SLOT_NONE only the slots whose
  // value is of that type (read as typed values, in their text form). A holder whose slot has
  // no value of its own brings the slot in with an empty value. add has no effect. 0 for an
  // invalid object or an object that cannot be listed.
  int LoadAllSlots(CStrList& names, CStrList& values, CStrList& facets, int add, ZY_SLOT_TYPE type);
  int LoadAllSlots(CStrList& names, CStrList& values, int add, ZY_SLOT_TYPE type);
  // As LoadAllSlots, then the slots of the object's parents (one level up, as GetSlots through
  // parents lists them) read through the parents, with their facets; a value found in a parent
  // replaces nothing the object holds itself. With mark, such a slot's facet text gets the
  // integer facet "Loc" 2003. Pending memory-mode changes are written back first.
  int LoadAllSlotsWithInheritance(CStrList& names, CStrList& values, CStrList& facets, int mark,
                                  int add, ZY_SLOT_TYPE type);
  // Writes each named slot's value (long ones split) and, where a facet text is given and not
  // blank, its holder: merged into the stored facets with merge (the given ones win), else
  // replacing them. clear first deletes every slot of the object, holders included. All of it
  // lands at once or not at all (one store transaction; in memory mode on the memory pair
  // list): 1 when it landed, 0 for an invalid object, a database that refuses writes, or a
  // write refused or failed, the object then as it was. The short form writes no facets and
  // merges unless it clears.
  int UnLoadAllSlots(CStrList& names, CStrList& values, CStrList& facets, int clear, int merge);
  int UnLoadAllSlots(CStrList& names, CStrList& values, int clear);
  // Empties the lists and fills them with every slot (holders apart) and its facet text. 0 for
  // an invalid object or one that cannot be listed.
  int LoadAllFacets(CStrList& names, CStrList& facets, int add);
  // Writes each non-empty facet text as its slot's holder: with replace, replacing it (and
  // deleting every holder first, so slots given no text lose their facets); without, merged
  // into it. Values are not touched. All or nothing, as UnLoadAllSlots.
  int UnLoadAllFacets(CStrList& names, CStrList& facets, int replace);

 protected:
  // Kind flag 0, file flags clear; loads the object when the in-memory flag is set.
  void Init();

  void SetOpen(int open);
  void SetWasOpened(int wasOpened);
  void SetReadOnly(int readOnly);
  int WasOpened() const;
  int ReadOnly() const;

  // The kind, in-memory and modified flags and the memory pair list, for derived classes. A
  // change made to the list through MemoryPairs is not noted as memory mode notes its own: the
  // next write-back compares the whole object.
  int Kind() const;
  void SetKind(int kind);
  int InMemory() const;
  void SetInMemory(int inMemory);
  int Modified() const;
  void SetModified(int modified);
  CzyStrListPair& MemoryPairs();

  // Chunk naming. 1 when name contains "_#SPLIT__".
  int IsSplitSlot(const char* name);
  // The chunk name of slot and index into out; 0 for a negative index, a missing or empty
  // slot name, or a name that does not fit 255 characters.
  int GetSplitSlotName(const char* slot, int index, CzyString& out);
  // The slot name inside a chunk name; 0 when name is not a chunk name.
  int GetSlotNameFromSplit(CzyString name, CzyString& out);
  // The index of a chunk name; 0 when it has none (index -1 for a chunk name whose index is
  // not a number, untouched for a name without the marker).
  int GetSplitIndexFromName(const char* name, int& index);
  // 1 when the facet holder name of a slot: at least 18 characters, "__$$_SLOT_" first and
  // "_FACET__" last.
  int IsFacetSlot(const char* name);

 private:
  // The value object's own workers, which its virtual workers forward to: the slots of the
  // stored object (of its memory pair list in memory mode), never the pairs of a value slot, and
  // a slot's facets as the holder that GetSlotFacetName names holds them. The library reaches
  // them past a derived class's workers through its own access (objects/value_object_access.h).
  int ReadObjectSlot(const char* slot, CzySlot& value, int inherit, int* inherited);
  int ReadObjectSlot(const char* slot, char* text, int inherit, int* inherited);
  int WriteObjectSlot(const char* slot, const char* text, int append);
  int WriteObjectSlot(const char* slot, double number, const char* units, int append);
  int ListObjectSlots(CStrList& names, int add, int withHolders);
  int DeleteObjectSlots(CStrList& names);
  int WriteMemorySlot(const char* slot, const char* text, int append);
  int DeleteMemorySlots(CStrList& names);
  int ReadHolderFacet(const char* slot, const char* facet, CzyFacet& value);
  int WriteHolderFacet(const char* slot, const char* facet, CzyFacet& value, int append);

  std::int32_t m_kind;
  std::int32_t m_inMemory;
  std::int32_t m_modified;
  CzyStrListPair m_memory;
  std::int32_t m_open;
  std::int32_t m_wasOpened;
  std::int32_t m_readOnly;
  zyvalue::MemoryChanges* m_changes;  // null until memory mode first matches the store
};

#endif
