#include "project/lazarus_package.h"

#include "platform/upcase.h"
#include "project/lazarus_xml.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

bool IsUnitType(std::string_view type) {
  // No type is a unit, as in Lazarus; a virtual unit has no file.
  return type.empty() || SameText(type, "Unit") || SameText(type, "Main Unit");
}

}  // namespace

std::string TLazVersion::ToString() const {
  int last = 3;
  while (last > 0 && parts[last] == 0) --last;
  std::string out;
  for (int i = 0; i <= last; ++i) {
    if (i > 0) out += '.';
    out += std::to_string(parts[i]);
  }
  return out;
}

TLazVersion ReadLazVersion(pugi::xml_node node) {
  TLazVersion v;
  const char* names[] = {"Major", "Minor", "Release", "Build"};
  for (int i = 0; i < 4; ++i) {
    // Lazarus keeps each part within 0..9999.
    int part = LazInt(node, names[i], 0);
    v.parts[i] = part < 0 ? 0 : part > 9999 ? 9999 : part;
  }
  return v;
}

std::string LazAbsolutePath(TFileSystem& fs, std::string_view path,
                            std::string_view base) {
  if (!path.empty() && path[0] == '/') {
    std::string windows = fs.FromHostPath(path);
    if (!windows.empty()) return AbsolutePath(windows, base);
  }
  return AbsolutePath(path, base);
}

std::vector<TLazDependency> ReadLazDependencies(pugi::xml_node list,
                                                const TXmlDocument& doc,
                                                TFileSystem& fs,
                                                const std::string& owner_dir) {
  std::vector<TLazDependency> deps;
  for (pugi::xml_node item : LazListItems(list, "Item")) {
    TLazDependency dep;
    dep.name = LazValue(item, "PackageName/Value");
    if (dep.name.empty()) continue;
    dep.line = doc.LineOf(item);
    dep.fpmake = SameText(LazValue(item, "DependencyType/Value"), "FPMake");
    dep.has_min = LazBool(item, "MinVersion/Valid", false);
    dep.has_max = LazBool(item, "MaxVersion/Valid", false);
    dep.min = ReadLazVersion(item.child("MinVersion"));
    dep.max = ReadLazVersion(item.child("MaxVersion"));
    std::string file = LazValue(item, "DefaultFilename/Value");
    if (!file.empty()) dep.default_file = LazAbsolutePath(fs, file, owner_dir);
    dep.prefer_default = LazBool(item, "DefaultFilename/Prefer", false);
    deps.push_back(std::move(dep));
  }
  return deps;
}

TXmlDocument::TStatus ReadLazPackage(TFileSystem& fs, const std::string& file,
                                     TLazPackage* package, std::string* error,
                                     TLazPackageFiles files) {
  TXmlDocument doc;
  TXmlDocument::TStatus status = doc.Load(fs, file);
  package->file = file;
  package->host_file = doc.host_path();
  package->dir = FolderOf(file);
  if (status != TXmlDocument::TStatus::kRead) {
    *error = status == TXmlDocument::TStatus::kUnreadable ? doc.host_path()
                                                          : doc.error();
    return status;
  }
  const pugi::xml_node pkg = doc.Root().child("Package");
  if (!pkg) {
    *error = doc.host_path() + ":" + std::to_string(doc.LineOf(doc.Root())) +
             ": not a Lazarus package (no <Package> element)";
    return TXmlDocument::TStatus::kMalformed;
  }
  const int file_version = LazInt(pkg, "Version", 0);
  package->name = LazValue(pkg, "Name/Value");
  package->version = ReadLazVersion(pkg.child("Version"));
  package->design_time_only =
      SameText(LazValue(pkg, "Type/Value"), "DesignTime");
  package->options = ReadLazCompilerOptions(
      file_version < 2 ? doc.Root().child("CompilerOptions")
                       : pkg.child("CompilerOptions"),
      doc);
  package->usage = ReadLazUsageOptions(pkg.child("UsageOptions"), doc);
  package->required =
      ReadLazDependencies(pkg.child("RequiredPkgs"), doc, fs, package->dir);
  if (files == TLazPackageFiles::kSkip) return TXmlDocument::TStatus::kRead;
  for (pugi::xml_node item :
       LazListItems(pkg.child("Files"), "Item", 1, file_version <= 4)) {
    std::string name = LazValue(item, "Filename/Value");
    if (name.empty()) continue;
    TLazPackageFile f;
    f.path = LazAbsolutePath(fs, name, package->dir);
    const std::string type = LazValue(item, "Type/Value");
    f.unit = IsUnitType(type);
    f.main_unit = SameText(type, "Main Unit");
    f.in_main_source = LazBool(item, "AddToUsesPkgSection/Value", f.unit);
    f.line = doc.LineOf(item);
    package->files.push_back(std::move(f));
  }
  return TXmlDocument::TStatus::kRead;
}

}  // namespace tarnwick
