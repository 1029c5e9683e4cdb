/*
** CzyBaseMem and CzyBase. The allocation operators use malloc and free so that a block from
** any form can be released by any delete form, and so that exhaustion gives null rather than
** an exception.
**
** Exhaustion is rare, so the paths that handle it are tested by refusing allocations on
** purpose: a test program may define zybase_refuse_allocation, and every allocation of the
** class tree asks it first. The library only refers to it weakly and exports nothing for it;
** in an application, which never defines it, the reference is null and costs one test.
*/
#include "frame/zy_base.h"

#include <cstdlib>
#include <cstring>

// Nonzero when the allocation of size bytes is to fail; defined only by test programs.
extern "C" __attribute__((weak, visibility("default"))) int zybase_refuse_allocation(
    std::size_t size);

namespace {

void* Allocate(std::size_t size) noexcept {
  if (zybase_refuse_allocation != nullptr && zybase_refuse_allocation(size)) return nullptr;
  // malloc(0) may give null; a zero-size object still needs a distinct address.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateFilled(std::size_t size, char fill) noexcept {
  void* block = Allocate(size);
  if (block != nullptr) std::memset(block, static_cast<unsigned char>(fill), size);
  return block;
}

}  // namespace

void* CzyBaseMem::operator new(std::size_t size, char fill) noexcept {
  return AllocateFilled(size, fill);
}
void* CzyBaseMem::operator new(std::size_t size, const char*, int) noexcept {
  return Allocate(size);
}
void* CzyBaseMem::operator new(std::size_t size) noexcept { return Allocate(size); }
void* CzyBaseMem::operator new[](std::size_t size, char fill) noexcept {
  return AllocateFilled(size, fill);
}
void* CzyBaseMem::operator new[](std::size_t size, const char*, int) noexcept {
  return Allocate(size);
}
void* CzyBaseMem::operator new[](std::size_t size) noexcept { return Allocate(size); }

void CzyBaseMem::operator delete(void* block) noexcept { std::free(block); }
void CzyBaseMem::operator delete(void* block, char) noexcept { std::free(block); }
void CzyBaseMem::operator delete(void* block, const char*, int) noexcept { std::free(block); }
void CzyBaseMem::operator delete[](void* block) noexcept { std::free(block); }
void CzyBaseMem::operator delete[](void* block, char) noexcept { std::free(block); }
void CzyBaseMem::operator delete[](void* block, const char*, int) noexcept { std::free(block); }

CzyBase::CzyBase(unsigned long instance) {
  Init();
  SetUserInstance(instance);
}

CzyBase::CzyBase(CzyBase* owner) {
  Init();
  if (owner != nullptr) SetUserInstance(owner->UserInstance());
}

CzyBase::CzyBase(const CzyBase& other)
    : CzyBaseMem(), m_userInstance(other.m_userInstance), m_valid(other.m_valid) {}

CzyBase& CzyBase::operator=(const CzyBase& other) {
  m_userInstance = other.m_userInstance;
  m_valid = other.m_valid;
  return *this;
}

CzyBase::~CzyBase() { m_valid = 0; }

void CzyBase::Validate(int create) {
  m_valid = 0;
  if (Exists() != 0) {
    m_valid = 1;
  } else if (create != 0) {
    m_valid = Create();
  }
}

int CzyBase::IsValid() { return m_valid; }

unsigned long CzyBase::UserInstance() { return m_userInstance; }

void CzyBase::Init() {
  m_userInstance = 0;
  m_valid = 0;
}

void CzyBase::SetUserInstance(unsigned long instance) {
  m_userInstance = static_cast<std::uint32_t>(instance);
}

void CzyBase::SetValid(int valid) { m_valid = valid; }

void CzyBase::initValues(unsigned long instance) { SetUserInstance(instance); }
