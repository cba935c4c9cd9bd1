// TProjectBounds on disk: which units lie in the project's folders, with
// "in" paths that lead out, a sibling whose name starts like the
// project's folder, and symbolic links on either side.
#include "engine/project_bounds.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/disk_file_system.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class ProjectBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (fs::temp_directory_path() / "tarnwick-bounds-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  // "NAME+" for each unit inside, "NAME-" for each outside, by name.
  std::string Sides(const std::string& project_host_path) {
    auto disk = TDiskFileSystem::FromEnvironment();
    TExactRequest request;
    request.project = disk->FromHostPath(project_host_path);
    request.target = "fpc-linux-x86_64";
    TExactProject project;
    TExactFailure failure;
    EXPECT_TRUE(OpenExactProject(*disk, request, nullptr, &project, &failure));
    TProjectBounds bounds(project);
    std::string sides;
    for (size_t i : project.sorted) {
      const TWalkUnit& unit = project.walk.units[i];
      sides += unit.name + (bounds.Contains(unit.path) ? "+ " : "- ");
    }
    return sides;
  }

  fs::path root_;
};

TEST_F(ProjectBoundsTest, UnitsInTheProjectsFoldersAndOutside) {
  Write("p/P.dpr",
        "program P; uses A, B in 'sub\\B.pas', C in '..\\outside\\C.pas', D, "
        "E in '..\\p2\\E.pas', F in 'link.pas', G in "
        "'..\\..\\..\\..\\..\\..\\..\\..\\..\\" +
            root_.relative_path().string() + "\\outside\\G.pas'; end.");
  Write("p/P.DOF", "[Directories]\nSearchPath=..\\lib\n");
  for (const char* unit : {"p/A", "p/sub/B", "outside/C", "lib/D", "p2/E",
                           "outside/F", "outside/G"}) {
    const std::string name = fs::path(unit).filename().string();
    Write(std::string(unit) + ".pas",
          "unit " + name + "; interface implementation end.");
  }
  fs::create_symlink("../outside/F.pas", root_ / "p" / "link.pas");
  fs::create_symlink("p", root_ / "plink");
  // The project's own folder, a sub-folder and the search path are inside;
  // a sibling whose name starts with "p", a path out of the folder and a
  // link that leads out are not, however the project is reached.
  const std::string want = "A+ B+ C- D+ E- F- G- P+ ";
  EXPECT_EQ(Sides((root_ / "p" / "P.dpr").string()), want);
  EXPECT_EQ(Sides((root_ / "plink" / "P.dpr").string()), want);
}

TEST_F(ProjectBoundsTest, TheProjectsOwnSourcesLeaveOutRequiredPackages) {
  Write("p/app.lpi", R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <RequiredPackages>
      <Item>
        <PackageName Value="Pk"/>
        <DefaultFilename Value="pk/pk.lpk"/>
      </Item>
    </RequiredPackages>
    <Units><Unit><Filename Value="app.lpr"/></Unit></Units>
  </ProjectOptions>
</CONFIG>
)xml");
  Write("p/pk/pk.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="Pk"/>
    <UsageOptions><UnitPath Value="$(PkgDir)"/></UsageOptions>
  </Package>
</CONFIG>
)xml");
  Write("p/app.lpr",
        "program app; uses Mine, Theirs, Far in '..\\far\\Far.pas'; end.");
  Write("p/Mine.pas", "unit Mine; interface implementation end.");
  Write("p/pk/Theirs.pas", "unit Theirs; interface implementation end.");
  Write("far/Far.pas", "unit Far; interface implementation end.");
  auto disk = TDiskFileSystem::FromEnvironment();
  TExactRequest request;
  request.project = disk->FromHostPath((root_ / "p" / "app.lpi").string());
  request.target = "fpc-linux-x86_64";
  request.choices.lazarus_dir = disk->FromHostPath(root_.string());
  TExactProject project;
  TExactFailure failure;
  ASSERT_TRUE(OpenExactProject(*disk, request, nullptr, &project, &failure))
      << failure.detail;
  TProjectBounds bounds(project);
  std::string owned;
  for (size_t i : project.sorted) {
    const TWalkUnit& unit = project.walk.units[i];
    owned += unit.name + (bounds.Owns(unit.path) ? "+ " : "- ");
  }
  // The package's folder lies in the project's, yet its units are the
  // package's; a unit named with "in" is the project's wherever it lies.
  EXPECT_EQ(owned, "APP+ FAR+ MINE+ THEIRS- ");
}

}  // namespace
}  // namespace tarnwick
