/*
** The base classes of every stored object and database handle.
**
** CzyBaseMem gives the whole class tree its allocation operators: single objects and arrays
** come from the process heap through them, and every allocating form returns null when the
** heap is exhausted instead of throwing, so `new` on a class of the tree yields null and runs
** no constructor. CzyBase adds the user instance and the valid flag that Validate sets from
** the derived class's Exists and Create. CzyBaseObject binds an object name to a database
** file: it keeps the file name and its directory apart and joins them again for the store.
**
** Owned texts are copies made with CzyStringLib::Duplicate and released with
** CzyStringLib::Free; copies of objects own copies of every text.
*/
#ifndef ZYBASE_FRAME_ZY_BASE_H
#define ZYBASE_FRAME_ZY_BASE_H

#include <cstddef>
#include <cstdint>

#include "../contracts/text/zy_string.h"
#include "../zybase_export.h"

class ZYBASE_API CzyBaseMem {
 public:
  // size bytes from the heap, every byte set to fill; null when the heap is exhausted.
  static void* operator new(std::size_t size, char fill) noexcept;
  // size bytes from the heap; file and line are accepted and not used. Null on exhaustion.
  static void* operator new(std::size_t size, const char* file, int line) noexcept;
  // The plain form, so that `new Derived(...)` works; null on exhaustion.
  static void* operator new(std::size_t size) noexcept;
  static void* operator new[](std::size_t size, char fill) noexcept;
  static void* operator new[](std::size_t size, const char* file, int line) noexcept;
  static void* operator new[](std::size_t size) noexcept;

  // Release a block of any of the forms above; null is ignored. The placement forms run when
  // a constructor fails after the matching operator new.
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, char fill) noexcept;
  static void operator delete(void* block, const char* file, int line) noexcept;
  static void operator delete[](void* block) noexcept;
  static void operator delete[](void* block, char fill) noexcept;
  static void operator delete[](void* block, const char* file, int line) noexcept;
};

class ZYBASE_API CzyBase : public CzyBaseMem {
 public:
  // User instance = instance, invalid.
  explicit CzyBase(unsigned long instance);
  // Invalid; the user instance is the owner's, or 0 without an owner.
  explicit CzyBase(CzyBase* owner);
  CzyBase(const CzyBase& other);
  CzyBase& operator=(const CzyBase& other);
  // Clears the valid flag.
  virtual ~CzyBase();

  // Create the thing the object stands for / tell whether it exists / delete it. Nonzero for
  // success (or existence), 0 otherwise.
  virtual int Create() = 0;
  virtual int Exists() = 0;
  virtual int Delete() = 0;

  // Clears the valid flag; then the object is valid (1) when Exists() is nonzero, else, when
  // create is nonzero, its flag is Create()'s result. Create is not called when it exists.
  virtual void Validate(int create);
  // The valid flag: nonzero once Validate found or created the thing.
  virtual int IsValid();
  // The number of the user on whose behalf the object works.
  virtual unsigned long UserInstance();

 protected:
  // User instance 0, invalid.
  void Init();
  void SetUserInstance(unsigned long instance);
  void SetValid(int valid);
  // Sets the user instance.
  virtual void initValues(unsigned long instance);

 private:
  std::uint32_t m_userInstance;
  std::int32_t m_valid;
};

class ZYBASE_API CzyBaseObject : public CzyBase {
 public:
  // Every member cleared, then the user instance, a copy of name (null allowed) and classId.
  CzyBaseObject(unsigned long instance, const char* name, unsigned long classId);
  // Every member cleared; with an owner, its user instance, object name (copied) and class id.
  // The file name and path are not taken.
  explicit CzyBaseObject(CzyBaseObject* owner);
  // Copies every member; the copy owns its own texts.
  CzyBaseObject(const CzyBaseObject& other);
  CzyBaseObject& operator=(const CzyBaseObject& other);
  // Clears the valid flag and frees the object name, file name and path.
  ~CzyBaseObject() override;

  // The held texts (null when none); the caller must not free them. The setters free the old
  // text and hold a copy of the new one; null clears.
  const char* ObjectName() const;
  void SetObjectName(const char* name);
  const char* Path() const;
  void SetPath(const char* path);

  // An object number kept for callers; the library never sets or reads it.
  unsigned long Oi() const;
  void SetOi(unsigned long oi);
  unsigned long ClassId() const;
  void SetClassId(unsigned long classId);

  // The database file name without directory (null when none).
  const char* Fn() const;
  // Splits a full database file name into the path (directory with its closing separator,
  // '\' or '/') and the file name. A name without directory keeps the present path. An
  // extension is kept in the file name unless it is empty or starts with the digit 0 (db.001
  // gives db). A name whose directory exceeds 1015 characters, file part 255 or extension 9
  // is refused: the file name becomes null and the path is kept, so the object reaches no file
  // rather than a wrong one. Null clears the file name.
  void SetFn(const char* fullName);
  // 1 when the path is present and not empty.
  int HasPath() const;
  // The database name as the store is given it: the file name alone without a path, else the
  // path, a '\' when the path ends in neither separator, and the file name. Without a file
  // name it is Fn() (null or empty), never the path alone. The text belongs to the object and
  // stays valid until the next call or the object's end.
  const char* FnWithPath() const;

  // The display name: the mapper's entry for the object name, else the slot "Display Name"
  // read with inheritance from the bare file name (the file is not opened for the call, so it
  // is found only while the database is open), else the object name. A display name longer
  // than 511 characters is not found and falls back likewise.
  void BaseDisplayName(CzyString& out) const;
  // Registers text as the display name of every object of this object name; null does nothing.
  void SetBaseDisplayName(const char* text);
  // 1 when the mapper holds a display name for the object name.
  int HasBaseDisplayName() const;

 protected:
  using CzyBase::initValues;
  // Clears object name, oi, class id, file name and path without freeing; empties the work
  // string.
  void Init();
  // Sets the user instance, then the object name (copied) and the class id.
  virtual void initValues(unsigned long instance, const char* name, unsigned long classId);

 private:
  void CopyFrom(const CzyBaseObject& other);
  void FreeTexts();

  char* m_objectName;
  std::uint32_t m_oi;
  std::uint32_t m_classId;
  char* m_fileName;
  char* m_path;
  mutable CzyString m_work;
};

#endif
