#include "shell/addin.h"

#include "platform/errors.h"
#include "shell/error_forward.h"
#include "shell/state.h"
#include "shell/windows.h"

namespace tarnwick {

TTarnwickAddIn::~TTarnwickAddIn() {
  if (AddInExpert == this) AddInExpert = nullptr;
}

std::string TTarnwickAddIn::ExpertName() {
  return RunReportingFailures([] { return std::string("TarnwickAddIn"); },
                              std::string());
}

int TTarnwickAddIn::ExpertStyle() {
  return RunReportingFailures([] { return kExpertStyleAddIn; }, 0);
}

std::string TTarnwickAddIn::ExpertIdString() {
  return RunReportingFailures(
      [] { return std::string("Tarnwick.TarnwickAddIn"); }, std::string());
}

std::string TTarnwickAddIn::ExpertAuthor() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertComment() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertPage() { throw EAbstractError(); }
TWindowHandle TTarnwickAddIn::ExpertGlyph() { throw EAbstractError(); }
int TTarnwickAddIn::ExpertState() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertMenuText() { throw EAbstractError(); }
void TTarnwickAddIn::ExpertExecute() { throw EAbstractError(); }

void TTarnwickAddIn::OpenUnitListClick(TIdeMenuItem* /*sender*/) {
  RunReportingFailures([] { AddInWindows->OpenUnitList(); });
}

void TTarnwickAddIn::GlobalFindClick(TIdeMenuItem* /*sender*/) {
  RunReportingFailures([] { AddInWindows->RunGlobalFind(); });
}

void TTarnwickAddIn::GlobalReplaceClick(TIdeMenuItem* /*sender*/) {
  RunReportingFailures([] { AddInWindows->RunGlobalReplace(); });
}

void TTarnwickAddIn::DirectoryListClick(TIdeMenuItem* /*sender*/) {
  RunReportingFailures([] { AddInWindows->ShowDirectoryList(); });
}

void TTarnwickAddIn::AboutClick(TIdeMenuItem* /*sender*/) {
  RunReportingFailures([] { AddInWindows->ShowAboutBox(""); });
}

}  // namespace tarnwick
