#include "engine/testing/hostile_trees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tarnwick {

namespace {

std::string Unit(const std::string& name,
                 const std::vector<std::string>& uses) {
  std::string text = "unit " + name + ";\ninterface\n";
  if (!uses.empty()) {
    text += "uses ";
    for (size_t i = 0; i < uses.size(); ++i)
      text += (i == 0 ? "" : ", ") + uses[i];
    text += ";\n";
  }
  return text + "implementation\nend.\n";
}

// P, using `names` and then AFTER, which closes the tree.
void AddProgram(const std::vector<std::string>& names, THostileTree* tree) {
  std::string text = "program P;\nuses ";
  for (const std::string& name : names) text += name + ", ";
  text += "AFTER;\nbegin\nend.\n";
  tree->files.emplace_back(tree->project, text);
  tree->files.emplace_back("AFTER.pas", Unit("AFTER", {}));
}

std::string UnitName(int i) { return "U" + std::to_string(i); }

}  // namespace

THostileTree CompleteUses(int units) {
  THostileTree tree;
  std::vector<std::string> names;
  for (int i = 0; i < units; ++i) names.push_back(UnitName(i));
  AddProgram(names, &tree);
  for (int i = 0; i < units; ++i) {
    std::vector<std::string> others;
    for (int j = 0; j < units; ++j) {
      if (j != i) others.push_back(names[j]);
    }
    tree.files.emplace_back(names[i] + ".pas", Unit(names[i], others));
  }
  return tree;
}

THostileTree UsesRing(int units, int next) {
  THostileTree tree;
  std::vector<std::string> names;
  for (int i = 0; i < units; ++i) names.push_back(UnitName(i));
  AddProgram(names, &tree);
  for (int i = 0; i < units; ++i) {
    std::vector<std::string> uses;
    for (int k = 1; k <= next; ++k) uses.push_back(names[(i + k) % units]);
    tree.files.emplace_back(names[i] + ".pas", Unit(names[i], uses));
  }
  return tree;
}

THostileTree DoubleIncludes(int levels) {
  THostileTree tree;
  auto twice = [](int level) {
    const std::string name = "L" + std::to_string(level) + ".inc";
    return "{$I " + name + "}\n{$I " + name + "}\n";
  };
  tree.files.emplace_back(
      tree.project, "program P;\n" + twice(1) + "uses AFTER;\nbegin\nend.\n");
  tree.files.emplace_back("AFTER.pas", Unit("AFTER", {}));
  for (int level = 1; level <= levels; ++level) {
    tree.files.emplace_back(
        "L" + std::to_string(level) + ".inc",
        level < levels ? twice(level + 1) : "{ the last level }\n");
  }
  return tree;
}

THostileTree UsesBigUnit() {
  THostileTree tree;
  AddProgram({"BIG"}, &tree);
  return tree;
}

void AddTree(const THostileTree& tree, const std::string& windows_folder,
             TMemFileSystem* fs) {
  for (const auto& [name, text] : tree.files)
    fs->AddFile(windows_folder + "\\" + name, text);
}

void WriteTree(const THostileTree& tree, const std::string& host_folder) {
  std::filesystem::create_directories(host_folder);
  for (const auto& [name, text] : tree.files)
    std::ofstream(host_folder + "/" + name, std::ios::binary) << text;
}

bool MakeSparseFile(const std::string& host_path, int64_t size) {
  const int fd = open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static const char kHeader[] =
      "unit BIG;\ninterface\nuses INSIDE;\nimplementation\nend.\n";
  bool ok = write(fd, kHeader, sizeof kHeader - 1) ==
                static_cast<ssize_t>(sizeof kHeader - 1) &&
            ftruncate(fd, size) == 0;
  struct stat st;
  // A file system without holes would have to write every block.
  ok = ok && fstat(fd, &st) == 0 && st.st_size == size &&
       st.st_blocks * 512 < int64_t{1} << 20;
  close(fd);
  if (!ok) unlink(host_path.c_str());
  return ok;
}

}  // namespace tarnwick
