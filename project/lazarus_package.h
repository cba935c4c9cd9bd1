// A Lazarus package (.lpk) as lazbuild reads it: its name and version,
// its compiler options, what it adds to those who require it (usage
// options), the packages it requires, and its files. Also the dependency
// entries that projects and packages share (<RequiredPackages>,
// <RequiredPkgs>).
//
// Plain values; paths are absolute Windows paths on the TFileSystem.
#ifndef TARNWICK_PROJECT_LAZARUS_PACKAGE_H_
#define TARNWICK_PROJECT_LAZARUS_PACKAGE_H_

#include <array>
#include <compare>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "project/lazarus_options.h"
#include "project/xml_document.h"

namespace tarnwick {

struct TLazVersion {
  std::array<int, 4> parts{};  // major, minor, release, build

  auto operator<=>(const TLazVersion&) const = default;
  // "2.2.6.0" as "2.2.6"; "1" at least.
  std::string ToString() const;
};

// The version in the attributes Major, Minor, Release, Build of `node`.
TLazVersion ReadLazVersion(pugi::xml_node node);

struct TLazDependency {
  std::string name;
  // An fpc package (DependencyType FPMake): fpc finds its units itself.
  bool fpmake = false;
  bool has_min = false, has_max = false;
  TLazVersion min, max;
  // A .lpk named by the requirer (DefaultFilename), absolute; "" for none.
  std::string default_file;
  bool prefer_default = false;
  int line = 0;  // where the requirer names it

  bool Fits(const TLazVersion& version) const {
    return (!has_min || !(version < min)) && (!has_max || !(max < version));
  }
};

// The entries of a dependency list element. `owner_dir` is the folder of
// the file, for relative DefaultFilename values.
std::vector<TLazDependency> ReadLazDependencies(pugi::xml_node list,
                                                const TXmlDocument& doc,
                                                TFileSystem& fs,
                                                const std::string& owner_dir);

struct TLazPackageFile {
  std::string path;  // absolute
  bool unit = false;
  // The package's main source (Type "Main Unit"), which lazbuild compiles.
  bool main_unit = false;
  // Named in the package's main source, and so compiled with it.
  bool in_main_source = false;
  int line = 0;
};

struct TLazPackage {
  std::string file;       // the .lpk, absolute
  std::string host_file;  // for messages
  std::string dir;        // its folder
  std::string name;
  TLazVersion version;
  bool design_time_only = false;
  TLazCompilerOptions options;
  TLazUsageOptions usage;
  std::vector<TLazDependency> required;
  std::vector<TLazPackageFile> files;
};

// Whether to read a package's file list. Only a package built itself needs
// it; one that is required adds its options alone, and its list can hold
// a thousand paths.
enum class TLazPackageFiles { kRead, kSkip };

// Reads the .lpk `file` (absolute). On kMalformed, `*error` names the file
// and line; on kUnreadable it is the host path. With kSkip, `files` stays
// empty.
TXmlDocument::TStatus ReadLazPackage(
    TFileSystem& fs, const std::string& file, TLazPackage* package,
    std::string* error, TLazPackageFiles files = TLazPackageFiles::kRead);

// A path from a Lazarus file made absolute: host paths ("/usr/lib") map
// through `fs`, relative ones are taken from `base` (absolute, Windows
// form), Windows paths stand; tidied.
std::string LazAbsolutePath(TFileSystem& fs, std::string_view path,
                            std::string_view base);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_PACKAGE_H_
