#include "project/lazarus_graph.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/upcase.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

std::string DependencyText(const TLazDependency& dep) {
  std::string text = dep.name;
  if (dep.has_min && dep.has_max) {
    text += " (" + dep.min.ToString() + " to " + dep.max.ToString() + ")";
  } else if (dep.has_min) {
    text += " (" + dep.min.ToString() + " or later)";
  } else if (dep.has_max) {
    text += " (up to " + dep.max.ToString() + ")";
  }
  return text;
}

}  // namespace

TLazOwner LazOwnerOf(const TLazPackage& package) {
  TLazOwner owner;
  owner.target = package.name;
  owner.file = package.file;
  owner.host_file = package.host_file;
  owner.dir = package.dir;
  owner.options = &package.options;
  owner.required = &package.required;
  owner.package = &package;
  return owner;
}

TLazPackageGraph::TLazPackageGraph(TFileSystem& fs, std::string lazarus_dir,
                                   std::string user_links,
                                   const TLazMacros& globals,
                                   const TWarningSink& warn)
    : fs_(fs),
      lazarus_dir_(std::move(lazarus_dir)),
      user_links_(std::move(user_links)),
      globals_(globals),
      warn_(warn) {}

TLazPackageGraph::~TLazPackageGraph() = default;

void TLazPackageGraph::ReadLinks(const TLazOwner& by) {
  if (links_read_) return;
  links_read_ = true;
  if (lazarus_dir_.empty()) {
    // Said when a package cannot be found: see Open.
  } else if (!links_.ReadGlobal(fs_, lazarus_dir_, globals_, warn_)) {
    if (warn_) {
      warn_(
          by.host_file, 0,
          "no package links in " + fs_.ToHostPath(AbsolutePath(
                                       "packager\\globallinks", lazarus_dir_)));
    }
  } else {
    read_from_.push_back(
        fs_.ToHostPath(AbsolutePath("packager\\globallinks", lazarus_dir_)));
  }
  if (!user_links_.empty() && fs_.FileExists(user_links_)) {
    links_.ReadUser(fs_, user_links_, lazarus_dir_, warn_);
    read_from_.push_back(fs_.ToHostPath(user_links_));
  }
}

const TLazPackage* TLazPackageGraph::Open(const TLazDependency& dep,
                                          const TLazOwner& by) {
  const std::string key = UpperCase(dep.name);
  auto known = packages_.find(key);
  if (known != packages_.end()) return known->second.get();
  ReadLinks(by);
  // lazbuild's order: a preferred file of the requirer, the links, the
  // requirer's file, NAME.lpk beside the requirer.
  std::vector<std::string> tries;
  if (!dep.default_file.empty() && dep.prefer_default)
    tries.push_back(dep.default_file);
  for (const TLazPackageLink& link : links_.Candidates(dep))
    tries.push_back(link.file);
  if (!dep.default_file.empty()) tries.push_back(dep.default_file);
  tries.push_back(JoinPath(by.dir, dep.name + ".lpk"));
  std::unique_ptr<TLazPackage>& slot = packages_[key];
  for (const std::string& file : tries) {
    if (!fs_.FileExists(file)) continue;
    auto package = std::make_unique<TLazPackage>();
    std::string error;
    if (ReadLazPackage(fs_, file, package.get(), &error,
                       TLazPackageFiles::kSkip) !=
        TXmlDocument::TStatus::kRead) {
      if (warn_) warn_(by.host_file, dep.line, "package not read: " + error);
      continue;
    }
    if (!SameText(package->name, dep.name)) continue;
    read_from_.push_back(package->host_file);
    slot = std::move(package);
    return slot.get();
  }
  if (warn_ && lazarus_dir_.empty() && !told_no_lazarus_) {
    told_no_lazarus_ = true;
    warn_(by.host_file, 0,
          "the Lazarus folder is not known (give --lazarus-dir or set "
          "LAZARUSDIR): packages are found only through the user's package "
          "links");
  }
  if (warn_) {
    warn_(by.host_file, dep.line,
          "package " + DependencyText(dep) + " cannot be found");
  }
  return nullptr;
}

std::vector<const TLazPackage*> TLazPackageGraph::Ordered(
    const TLazOwner& owner, bool compile_order, bool skip_design_time) {
  std::vector<const TLazPackage*> list;
  std::set<const TLazPackage*> visited;
  std::map<const TLazPackage*, int> level;
  if (owner.package != nullptr) visited.insert(owner.package);
  // Depth first, as lazbuild's topological order; the graph is a file's
  // worth of packages, so the recursion is shallow.
  std::function<int(const TLazOwner&)> visit = [&](const TLazOwner& by) {
    int highest = 0;
    for (const TLazDependency& dep : *by.required) {
      if (dep.fpmake) continue;
      const TLazPackage* p = Open(dep, by);
      if (p == nullptr) continue;
      if (!visited.insert(p).second) {
        highest = std::max(highest, level[p]);
        continue;
      }
      if (skip_design_time && p->design_time_only) continue;
      level[p] = visit(LazOwnerOf(*p)) + 1;
      highest = std::max(highest, level[p]);
      list.push_back(p);
    }
    return highest;
  };
  visit(owner);
  std::stable_sort(list.begin(), list.end(),
                   [&](const TLazPackage* a, const TLazPackage* b) {
                     if (level[a] != level[b]) return level[a] < level[b];
                     return CompareText(a->name, b->name) < 0;
                   });
  if (!compile_order) std::reverse(list.begin(), list.end());
  return list;
}

}  // namespace tarnwick
