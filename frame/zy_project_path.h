/*
** The project context: the current project, scenario and archive names, held by the library
** for the whole process and handed to the utility library's configuration object. Process-wide
** and unguarded, like the rest of the library.
*/
#ifndef ZYBASE_FRAME_ZY_PROJECT_PATH_H
#define ZYBASE_FRAME_ZY_PROJECT_PATH_H

#include "../zybase_export.h"

class ZYBASE_API CzyProjectPath {
 public:
  CzyProjectPath() {}

  // Free the held name and hold a copy of the new one, which FTConfig is then given. Null
  // clears the name and tells FTConfig nothing.
  static void SetProject(const char* name);
  static void SetScenario(const char* name);
  static void SetArchive(const char* name);

  // The held names (null when none); the caller must not free them.
  static const char* GetProject();
  static const char* GetScenario();
  static const char* GetArchive();

  // Clears all three names and FTConfig's project information.
  static void Clear();

 private:
  static char* m_pszProject;
  static char* m_pszScenario;
  static char* m_pszArchive;
};

#endif
