#include "parser/state.h"

#include "parser/search.h"

namespace tarnwick {

TStringList* ProjectUnits = nullptr;
std::string UnitSearchPath;
int FindUnitIndex = 0;
int FindLineIndex = 0;

void InitializeParserUnit() {
  if (ProjectUnits) return;
  ProjectUnits = new TStringList();
  FindUnitIndex = 0;
  FindLineIndex = 0;
}

void FinalizeParserUnit() {
  delete ProjectUnits;
  ProjectUnits = nullptr;
  UnitSearchPath.clear();
  ForgetSearchText();
}

}  // namespace tarnwick
