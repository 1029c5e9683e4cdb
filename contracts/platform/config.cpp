/*
** The utility library's project configuration: one process-wide object that keeps copies of
** the project, scenario and archive names, since the caller frees its own texts afterwards.
*/
#include <string>

#include "contracts/platform/zy_utility.h"

struct FTConfig::Names {
  std::string project;
  std::string scenario;
  std::string archive;
};

namespace {

void Assign(std::string& member, const char* name) {
  if (name != nullptr) {
    member = name;
  } else {
    member.clear();
  }
}

}  // namespace

FTConfig::FTConfig() : names_(new Names) {}

FTConfig* FTConfig::getConfiguration() {
  // Never destroyed: callers may still reach it from static destructors at exit.
  static FTConfig* configuration = new FTConfig;
  return configuration;
}

void FTConfig::SetProject(const char* name) { Assign(names_->project, name); }
void FTConfig::SetScenario(const char* name) { Assign(names_->scenario, name); }
void FTConfig::SetArchive(const char* name) { Assign(names_->archive, name); }

void FTConfig::ClearProjinfo() {
  names_->project.clear();
  names_->scenario.clear();
  names_->archive.clear();
}

const char* FTConfig::Project() const { return names_->project.c_str(); }
const char* FTConfig::Scenario() const { return names_->scenario.c_str(); }
const char* FTConfig::Archive() const { return names_->archive.c_str(); }
