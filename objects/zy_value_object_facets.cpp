/*
** CzyValueObject: facets, the named and typed attributes of a slot.
**
** The store knows nothing of facets. All facets of slot S stand in one further slot of the
** object, its facet holder "__$$_SLOT_" + S + "_FACET__", whose value is a dictionary of facet
** name to typed facet text; a slot has facets exactly when its holder slot exists.
**
** Every facet operation is whole-holder work: a generic slot is built on the holder for the
** one call, which reads the holder's dictionary (one stored row), changes it in memory and,
** after a change, writes it back whole. Whether a slot has facets is a point question to the
** store (is the holder's row there, or the first chunk of a long text under its name), never a
** listing of the object's slots: it costs the same however many slots the object has. A
** holder is made with a slot's first facet, by the write of its first dictionary (nothing is
** read for a holder that the presence question found absent), and removed with its last; a
** set that the holder refuses (a facet name or value that the dictionary text cannot carry, a
** facet without a value text) leaves no new holder behind. A slot that gets a facet and has no
** value is given the value " " so that it exists beside its holder.
**
** A set or delete is one store transaction: the holder, its text and the slot's blank value
** land together or not at all, and a write the store refuses or fails makes the result 0. A
** holder slot that exists without any text (a set killed half-way, before these writes were
** one transaction) counts as a holder without facets, so that the next set on the slot works.
**
** This is the one file of objects/ that includes slots/: a facet holder is read and written
** through a generic slot, which is itself a value object, so the layer above serves this one.
*/
#include <cstring>
#include <memory>

#include "contracts/store/slot_probe.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/facet_holders.h"
#include "objects/facet_text.h"
#include "objects/long_value.h"
#include "objects/store_transaction.h"
#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"
#include "slots/zy_generic_slot.h"

using zyvalue::IsUsable;
using zyvalue::StoreTransaction;

namespace {

CStrList OneName(const char* name) {
  CStrList names;
  names.Append(name, 0);
  return names;
}

// The generic slot on a facet holder for one call, or null when it is not valid (the holder
// does not exist and create is 0, or the file cannot be opened).
std::unique_ptr<CzyGenericSlot> OpenHolder(CzyValueObject& object, const char* holder, int create) {
  std::unique_ptr<CzyGenericSlot> slot(new CzyGenericSlot(
      object.UserInstance(), object.FnWithPath(), object.ObjectName(), holder, create, 0));
  if (slot == nullptr || !slot->IsValid()) return nullptr;
  return slot;
}

// The holder of a slot that has none: the presence question has just found neither its row
// nor its first chunk, inside the set's transaction. It is valid with an empty dictionary and
// comes into being with its first Commit, so it asks the store nothing before then.
class NewHolder : public CzyGenericSlot {
 public:
  NewHolder(CzyValueObject& object, const char* holder)
      : CzyGenericSlot(static_cast<CzyBase*>(nullptr), object.FnWithPath(), object.ObjectName(),
                       holder, 0, 0) {
    SetUserInstance(object.UserInstance());
    SetValid(1);
  }
};

// 1 when the store answers that neither the slot nor its first chunk (when it has a name)
// holds any text; a read that fails for another reason (damage, an I/O error) gives 0.
int HoldsNoText(CzyValueObject& object, const char* slot, const char* firstChunk) {
  char probe[1];
  for (const char* name : {slot, firstChunk}) {
    if (!zytext::HasText(name)) continue;
    if (_zy_ld_10(object.FnWithPath(), object.ObjectName(), name, probe, "", 1) ||
        _zy_ld_55() != ZY_LD_NO_SLOT) {
      return 0;
    }
  }
  return 1;
}

// 1 when the store holds the slot holder: its row (an empty one too) or its first chunk. Two
// point queries, inside a call bracket.
int HolderInStore(CzyValueObject& object, const char* holder) {
  // Listed means a row under the holder's name (an empty holder too) or a long text under it,
  // which the listing shows at its first chunk.
  return zystore::SlotExists(object.FnWithPath(), object.ObjectName(), holder) ||
                 zyvalue::HasFirstChunk(object, holder)
             ? 1
             : 0;
}

// 1 when the generic slot holds at least one pair.
int HoldsPairs(CzyGenericSlot& slot) {
  CStrList names;
  return slot.GetSlots(names, 0, 0) && names.GetLength() > 0 ? 1 : 0;
}

// The holder of a facet set or delete: the one there (listed 1) or a new one. A listed holder
// is either read whole or holds no text at all, which makes it a holder without facets that
// opens as a new one; any other (a text longer than any reader takes, a read that failed) does
// not open, so that its facets are never written over.
std::unique_ptr<CzyGenericSlot> OpenHolderToChange(CzyValueObject& object, const char* holder,
                                                   const char* firstChunk, int listed) {
  if (!listed) return OpenHolder(object, holder, 1);
  std::unique_ptr<CzyGenericSlot> slot = OpenHolder(object, holder, 0);
  if (slot != nullptr && HoldsPairs(*slot)) return slot;
  if (!HoldsNoText(object, holder, firstChunk)) return nullptr;
  return slot != nullptr ? std::move(slot) : OpenHolder(object, holder, 1);
}

}  // namespace

// ---- naming ----

CzyString CzyValueObject::GetSlotFacetName(const char* slot) {
  if (slot == nullptr) return CzyString();
  return gSFN(slot);
}

CzyString CzyValueObject::gSFN(const char* slot) {
  return CzyString(zyvalue::kHolderPrefix) + slot + zyvalue::kHolderSuffix;
}

CzyString CzyValueObject::GetSlotNameFromFacetName(const char* name) {
  if (name == nullptr) return CzyString();
  return gSNFFN(name);
}

CzyString CzyValueObject::gSNFFN(const char* name) {
  const int marks = zyvalue::kHolderPrefixLength + zyvalue::kHolderSuffixLength;
  if (name == nullptr || static_cast<int>(std::strlen(name)) < marks) return CzyString();
  CzyString text(name);
  CzyString slot = text.Mid(zyvalue::kHolderPrefixLength, text.GetLength() - marks);
  slot.Trim();
  return slot;
}

int CzyValueObject::IsFacetSlot(const char* name) { return zyvalue::IsFacetHolderName(name); }

// ---- presence ----

int CzyValueObject::HasFacets(const char* slot) {
  if (slot == nullptr) return 0;
  return hFs(slot);
}

int CzyValueObject::hFs(const char* slot) {
  if (m_inMemory) return zyvalue::HolderListed(*this, slot);
  CzyString holder = GetSlotFacetName(slot);
  if (holder.IsEmpty() || !IsValid() || !IsUsable(*this)) return 0;
  zyvalue::CallBracket bracket(*this);
  return HolderInStore(*this, holder.Text());
}

// ---- public facet operations ----

int CzyValueObject::GetFacet(const char* slot, const char* facet, double& number, char* units) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, number, units);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, char* text) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, text);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, CzyFacet& value) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, value);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, CStrList& list) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, list);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, int& flag) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, flag);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, double number, const char* units,
                             int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, number, units, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, const char* text, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, text, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, CzyFacet& value, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, value, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, CStrList& list, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, list, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, int value, ZY_FACET_TYPE type,
                             int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, value, type, append);
}

int CzyValueObject::DeleteFacet(const char* slot, const char* facet) {
  if (!HasFacets(slot)) return 0;
  return dF(slot, facet);
}

// ---- workers. Each overload diverts to its memory-mode twin first; the others then read or
// set through the CzyFacet form, which alone touches the holder. ----

int CzyValueObject::gSF(const char* slot, const char* facet, CzyFacet& value) {
  return ReadHolderFacet(slot, facet, value);
}

int CzyValueObject::ReadHolderFacet(const char* slot, const char* facet, CzyFacet& value) {
  if (!IsUsable(*this)) return 0;
  if (m_inMemory) return gSFfM(slot, facet, value);
  CzyString holderName = GetSlotFacetName(slot);
  if (holderName.IsEmpty()) return 0;
  std::unique_ptr<CzyGenericSlot> holder = OpenHolder(*this, holderName.Text(), 0);
  if (holder == nullptr) return 0;
  return holder->GetValue(facet, value);
}

int CzyValueObject::gSF(const char* slot, const char* facet, double& number, char* units) {
  if (m_inMemory) return gSFfM(slot, facet, number, units);
  CzyFacet read;
  return ReadHolderFacet(slot, facet, read) && zyvalue::DeliverNumber(read, number, units);
}

int CzyValueObject::gSF(const char* slot, const char* facet, char* text) {
  if (m_inMemory) return gSFfM(slot, facet, text);
  CzyFacet read;
  return text != nullptr && ReadHolderFacet(slot, facet, read) && zyvalue::DeliverText(read, text);
}

int CzyValueObject::gSF(const char* slot, const char* facet, CStrList& list) {
  if (m_inMemory) return gSFfM(slot, facet, list);
  CzyFacet read;
  return ReadHolderFacet(slot, facet, read) && zyvalue::DeliverList(read, list);
}

int CzyValueObject::gSF(const char* slot, const char* facet, int& flag) {
  if (m_inMemory) return gSFfM(slot, facet, flag);
  CzyFacet read;
  return ReadHolderFacet(slot, facet, read) && zyvalue::DeliverFlag(read, flag);
}

int CzyValueObject::sSF(const char* slot, const char* facet, CzyFacet& value, int append) {
  return WriteHolderFacet(slot, facet, value, append);
}

int CzyValueObject::WriteHolderFacet(const char* slot, const char* facet, CzyFacet& value,
                                     int append) {
  if (!IsUsable(*this)) return 0;
  if (m_inMemory) return sSFtM(slot, facet, value, append);
  // A slot without a name cannot be given its blank value, so it gets no holder either.
  if (!zytext::HasText(slot)) return 0;
  CzyString holderName = GetSlotFacetName(slot);
  if (holderName.IsEmpty()) return 0;
  CzyString firstChunk;  // stays empty for a holder name too long to have chunks
  GetSplitSlotName(holderName.Text(), 1, firstChunk);
  zyvalue::CallBracket bracket(*this);
  // The holder and the slot's blank value land together: a set killed half-way leaves neither.
  StoreTransaction transaction(FnWithPath());
  if (!transaction.Usable()) return 0;
  const int listed = HasFacets(slot);
  // Without facets is not always without a stored holder (a value slot's pair that its
  // dictionary no longer holds can leave one): only a holder the store lacks is new.
  std::unique_ptr<CzyGenericSlot> holder =
      !listed && !HolderInStore(*this, holderName.Text())
          ? std::unique_ptr<CzyGenericSlot>(new NewHolder(*this, holderName.Text()))
          : OpenHolderToChange(*this, holderName.Text(), firstChunk.Text(), listed);
  if (holder == nullptr) {
    transaction.Check(0);
    return 0;
  }
  // The set counts only once the holder's text is stored: a dictionary grown past what one
  // stored value holds is refused there.
  int result = holder->SetValue(facet, value, append);
  if (result) result = holder->Commit();
  holder.reset();
  if (!result) {
    // A refused set leaves the object as it was: no empty holder of its making, also when the
    // writes joined a caller's transaction and are not rolled back here.
    if (!listed) {
      CStrList names = OneName(holderName.Text());
      DeleteObjectSlots(names);
    }
    transaction.Check(0);
    return 0;
  }
  CzySlot current;
  if (!gSV(slot, current, 0, nullptr)) transaction.Check(sSV(slot, zyvalue::kBlankValue, 0));
  return transaction.Finish() ? 1 : 0;
}

int CzyValueObject::sSF(const char* slot, const char* facet, double number, const char* units,
                        int append) {
  if (m_inMemory) return sSFtM(slot, facet, number, units, append);
  CzyFacet value(number, units);
  return WriteHolderFacet(slot, facet, value, append);
}

int CzyValueObject::sSF(const char* slot, const char* facet, const char* text, int append) {
  if (m_inMemory) return sSFtM(slot, facet, text, append);
  CzyFacet value(text, ZY_FACET_TEXT);
  return WriteHolderFacet(slot, facet, value, append);
}

int CzyValueObject::sSF(const char* slot, const char* facet, CStrList& list, int append) {
  if (m_inMemory) return sSFtM(slot, facet, list, append);
  CzyFacet value;
  value.SetValue(list);
  return WriteHolderFacet(slot, facet, value, append);
}

int CzyValueObject::sSF(const char* slot, const char* facet, int value, ZY_FACET_TYPE type,
                        int append) {
  if (m_inMemory) return sSFtM(slot, facet, value, type, append);
  CzyFacet typed(value, type);
  return WriteHolderFacet(slot, facet, typed, append);
}

int CzyValueObject::dF(const char* slot, const char* facet) {
  if (!IsUsable(*this)) return 0;
  if (m_inMemory) return dFfM(slot, facet);
  CzyString holderName = GetSlotFacetName(slot);
  if (holderName.IsEmpty()) return 0;
  CzyString firstChunk;  // stays empty for a holder name too long to have chunks
  GetSplitSlotName(holderName.Text(), 1, firstChunk);
  zyvalue::CallBracket bracket(*this);
  // The holder's new text and the removal of an emptied holder land together.
  StoreTransaction transaction(FnWithPath());
  if (!transaction.Usable()) return 0;
  std::unique_ptr<CzyGenericSlot> holder =
      OpenHolderToChange(*this, holderName.Text(), firstChunk.Text(), HasFacets(slot));
  if (holder == nullptr) {
    transaction.Check(0);
    return 0;
  }
  int result = holder->DeleteAttribute(facet);
  if (result) {
    result = holder->Commit();
    transaction.Check(result);
  }
  CStrList remaining;
  if (holder->GetSlots(remaining, 0, 0) && remaining.GetLength() == 0) {
    // The last facet went: so does its holder.
    CStrList names = OneName(holderName.Text());
    result = DeleteObjectSlots(names);
    transaction.Check(result);
  }
  holder.reset();
  return transaction.Finish() ? result : 0;
}
