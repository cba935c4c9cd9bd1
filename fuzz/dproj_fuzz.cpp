// Feeds arbitrary text to the Delphi project reader as App.dproj, for two
// configurations, and each line of it to the MSBuild condition evaluator.
// Nothing may crash or hang, and a failure must say why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mem_file_system.h"
#include "project/dproj_reader.h"
#include "project/msbuild_condition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  tarnwick::TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dproj", text);
  fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
  fs.AddDir("Z:\\p\\lib");
  for (const char* config : {"", "Release"}) {
    tarnwick::TProjectChoices choices;
    choices.config = config;
    choices.platform = *config ? "Win64" : "";
    tarnwick::TMapEnvironment env;
    env.variables = {{"BDS", "C:\\bds"}};
    choices.environment = &env;
    tarnwick::TFpcOptions options(fs, nullptr);
    tarnwick::TProjectConfig project;
    std::string detail;
    tarnwick::TProjectReadStatus status =
        tarnwick::ReadDelphiProject(fs, "Z:\\p\\App.dproj", choices, true,
                                    &options, &project, nullptr, &detail);
    if (status != tarnwick::TProjectReadStatus::kRead && detail.empty())
      __builtin_trap();
    options.Finish(&project);
  }
  tarnwick::TMsBuildScope scope;
  scope.property = [](const std::string& name) -> std::optional<std::string> {
    if (name == "Config") return "Release";
    return std::nullopt;
  };
  scope.exists = [](const std::string&) { return false; };
  size_t start = 0;
  while (start <= text.size()) {
    size_t eol = text.find('\n', start);
    if (eol == std::string::npos) eol = text.size();
    bool value = false;
    std::string error;
    if (!tarnwick::EvaluateMsBuildCondition(
            std::string_view(text).substr(start, eol - start), scope, &value,
            &error) &&
        error.empty()) {
      __builtin_trap();
    }
    start = eol + 1;
  }
  return 0;
}
