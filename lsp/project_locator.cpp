#include "lsp/project_locator.h"

#include <algorithm>
#include <optional>

#include "lsp/uri.h"
#include "pascal/lexer.h"

namespace tarnwick {

namespace {

constexpr const char* kProjectExtensions[] = {".LPI", ".DPROJ", ".LPR", ".DPR"};

// The rank of a file name among the kinds (0 first), or nothing.
std::optional<size_t> Rank(const std::string& name) {
  const std::string upper = UpperAscii(name);
  for (size_t i = 0; i < std::size(kProjectExtensions); ++i) {
    const std::string_view ext = kProjectExtensions[i];
    if (upper.size() > ext.size() &&
        upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0)
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::string FindProjectUpward(const std::string& host_folder,
                              const TFolderLister& list_folder) {
  if (host_folder.empty() || host_folder.front() != '/') return "";
  std::string folder = host_folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (;;) {
    std::string best;
    size_t best_rank = std::size(kProjectExtensions);
    for (const std::string& name : list_folder(folder)) {
      const std::optional<size_t> rank = Rank(name);
      if (!rank) continue;
      if (*rank < best_rank || (*rank == best_rank && name < best)) {
        best = name;
        best_rank = *rank;
      }
    }
    if (!best.empty()) return (folder == "/" ? "" : folder) + "/" + best;
    if (folder == "/") return "";
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

std::string ProjectFromOption(const std::string& value,
                              const std::string& base_folder) {
  if (value.empty()) return "";
  if (value.find("://") != std::string::npos) {
    return HostPathOfUri(value).value_or("");
  }
  if (value.front() == '/') return value;
  if (base_folder.empty()) return "";
  return base_folder + (base_folder.back() == '/' ? "" : "/") + value;
}

}  // namespace tarnwick
