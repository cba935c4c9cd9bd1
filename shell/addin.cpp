#include "shell/addin.h"

#include "platform/errors.h"
#include "shell/about_seam.h"
#include "shell/error_forward.h"
#include "shell/state.h"
#include "shell/windows.h"

namespace tarnwick {
namespace {

// Runs `work`; a failure goes to the host and the caller gets `fallback`.
template <class Result, class Work>
Result Guarded(Work work, Result fallback) {
  try {
    return work();
  } catch (...) {
    ForwardException();
    return fallback;
  }
}

template <class Work>
void Guarded(Work work) {
  try {
    work();
  } catch (...) {
    ForwardException();
  }
}

}  // namespace

TTarnwickAddIn::~TTarnwickAddIn() {
  if (AddInExpert == this) AddInExpert = nullptr;
}

std::string TTarnwickAddIn::ExpertName() {
  return Guarded([] { return std::string("TarnwickAddIn"); }, std::string());
}

int TTarnwickAddIn::ExpertStyle() {
  return Guarded([] { return kExpertStyleAddIn; }, 0);
}

std::string TTarnwickAddIn::ExpertIdString() {
  return Guarded([] { return std::string("Tarnwick.TarnwickAddIn"); },
                 std::string());
}

std::string TTarnwickAddIn::ExpertAuthor() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertComment() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertPage() { throw EAbstractError(); }
TWindowHandle TTarnwickAddIn::ExpertGlyph() { throw EAbstractError(); }
int TTarnwickAddIn::ExpertState() { throw EAbstractError(); }
std::string TTarnwickAddIn::ExpertMenuText() { throw EAbstractError(); }
void TTarnwickAddIn::ExpertExecute() { throw EAbstractError(); }

void TTarnwickAddIn::OpenUnitListClick(TIdeMenuItem* /*sender*/) {
  Guarded([] { RunOpenUnitList(); });
}

void TTarnwickAddIn::GlobalFindClick(TIdeMenuItem* /*sender*/) {
  Guarded([this] { RunGlobalFind(*this); });
}

void TTarnwickAddIn::GlobalReplaceClick(TIdeMenuItem* /*sender*/) {
  Guarded([this] { RunGlobalReplace(*this); });
}

void TTarnwickAddIn::DirectoryListClick(TIdeMenuItem* /*sender*/) {
  Guarded([] { RunDirectoryList(); });
}

void TTarnwickAddIn::AboutClick(TIdeMenuItem* /*sender*/) {
  Guarded([] { ShowAboutBox(""); });
}

}  // namespace tarnwick
