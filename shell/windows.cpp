/*
 * Implements the unit list, directory list, global find and global replace commands as probe calls
 * that only report themselves.
 */
#include "shell/windows.h"

#include "shell/stub_probe.h"

namespace tarnwick {

void OpenUnitList() { StubProbe("OpenUnitList"); }

void ShowDirectoryList() { StubProbe("ShowDirectoryList"); }

void RunGlobalFind(TTarnwickAddIn& /*expert*/) { StubProbe("RunGlobalFind"); }

void RunGlobalReplace(TTarnwickAddIn& /*expert*/) {
  StubProbe("RunGlobalReplace");
}

}  // namespace tarnwick
