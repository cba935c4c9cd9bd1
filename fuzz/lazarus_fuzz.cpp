// Feeds arbitrary bytes to the Lazarus readers: as a project (.lpi), as a
// package read both as the project and as one a project requires (.lpk),
// and as the user's package links (packagefiles.xml), all in memory.
// Nothing may crash or hang; macros, lists and package graphs of any shape
// must end, and every failure must name its file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mem_file_system.h"
#include "project/lazarus_project.h"

namespace {

const char kRequirer[] = R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <RequiredPackages Count="2">
      <Item1>
        <PackageName Value="a"/>
        <DefaultFilename Value="a.lpk"/>
      </Item1>
      <Item2>
        <PackageName Value="b"/>
      </Item2>
    </RequiredPackages>
    <Units Count="1"><Unit0><Filename Value="b.lpr"/></Unit0></Units>
  </ProjectOptions>
</CONFIG>
)xml";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarnwick;
  std::string input(reinterpret_cast<const char*>(data), size);
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\a.lpi", input);
  fs.AddFile("Z:\\p\\a.lpk", input);
  fs.AddFile("Z:\\p\\a.lpr", "program a; begin end.");
  fs.AddFile("Z:\\p\\b.lpi", kRequirer);
  fs.AddFile("Z:\\p\\b.lpr", "program b; begin end.");
  fs.AddFile("Z:\\home\\.lazarus\\packagefiles.xml", input);
  TMapEnvironment env;
  env.variables["HOME"] = "/home";
  TProjectChoices choices;
  choices.environment = &env;
  for (const char* file : {"Z:\\p\\a.lpi", "Z:\\p\\a.lpk", "Z:\\p\\b.lpi"}) {
    TProjectConfig config;
    std::string detail;
    TProjectReadStatus status = ReadLazarusConfig(
        fs, file, "", choices, &config, [](auto&&...) {}, &detail);
    if (status == TProjectReadStatus::kRead) {
      if (config.main_source.empty()) __builtin_trap();
    } else if (detail.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
