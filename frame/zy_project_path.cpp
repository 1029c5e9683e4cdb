/*
** The project context. Each name is held as the library's own copy, and that copy is what the
** configuration object is given; it keeps its own copy in turn, since ours is freed on the
** next change.
*/
#include "frame/zy_project_path.h"

#include "contracts/platform/zy_utility.h"
#include "contracts/text/zy_text_lib.h"

char* CzyProjectPath::m_pszProject = nullptr;
char* CzyProjectPath::m_pszScenario = nullptr;
char* CzyProjectPath::m_pszArchive = nullptr;

namespace {

typedef void (FTConfig::*ConfigSetter)(const char*);

void Release(char*& held) {
  CzyStringLib::Free(held);
  held = nullptr;
}

// Frees held and, for a name, holds a copy that the configuration is given. The copy comes
// first: name may be the held text itself.
void Hold(char*& held, const char* name, ConfigSetter tell) {
  char* copy = CzyStringLib::Duplicate(name);
  Release(held);
  held = copy;
  if (held != nullptr) (FTConfig::getConfiguration()->*tell)(held);
}

}  // namespace

void CzyProjectPath::SetProject(const char* name) {
  Hold(m_pszProject, name, &FTConfig::SetProject);
}
void CzyProjectPath::SetScenario(const char* name) {
  Hold(m_pszScenario, name, &FTConfig::SetScenario);
}
void CzyProjectPath::SetArchive(const char* name) {
  Hold(m_pszArchive, name, &FTConfig::SetArchive);
}

const char* CzyProjectPath::GetProject() { return m_pszProject; }
const char* CzyProjectPath::GetScenario() { return m_pszScenario; }
const char* CzyProjectPath::GetArchive() { return m_pszArchive; }

void CzyProjectPath::Clear() {
  Release(m_pszProject);
  Release(m_pszScenario);
  Release(m_pszArchive);
  FTConfig::getConfiguration()->ClearProjinfo();
}
