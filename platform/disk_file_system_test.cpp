/*
 * Exercises TDiskFileSystem and its TDirCache against a real temporary folder: case-insensitive
 * lookup of Windows paths, listings with and without following links, whole and stamped reads,
 * atomic writes, the current directory and drive C: taken from the environment. DiskFileSystemTest
 * builds a fresh tree for each test with MakeTree and maps C:, D:, a missing E: and Z: ("/") onto
 * it. TearDown puts back the working directory and the process-wide cache settings. The DiskCache
 * fixtures set those settings before the base SetUp runs and repeat the change checks under each
 * way of watching folders. Most tests loop over tables of cases and stream each case's label into
 * its expectations, so a failure names its case.
 */
#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dir_cache.h"
#include "platform/errors.h"
#include "platform/progress.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/unprivileged.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Reads through the host directly, never through the file system under test. A missing file gives
// an empty string, because the stream simply yields nothing.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the parent folders first, so that MakeTree and the change cases can put a file at any
// depth. An existing file is truncated.
void WriteHostFile(const std::string& path, std::string_view contents) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

// Gives an empty string if getcwd fails, so a comparison with an expected host folder fails
// instead of crashing.
std::string HostCwd() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A temporary folder with drives C: and D: in it (Z: is "/"), and the
// process's working directory put back afterwards.
class DiskFileSystemTest : public testing::Test {
 protected:
  // The working directory is saved before anything else happens, because SetCurrentDir changes it
  // for the whole process.
  void SetUp() override {
    old_cwd_ = HostCwd();
    std::string pattern =
        (fs::temp_directory_path() / "tarnwick-disk-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer, so it needs the writable pattern.data(). If
    // the ASSERT fails, SetUp returns with root_ still empty, and TearDown checks for that.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // canonical resolves a temp directory reached through a link. Host() paths then compare equal
    // to what ToHostPath, FromHostPath and getcwd report.
    root_ = fs::canonical(pattern).string();
    fs::create_directory(root_ + "/c");
    fs::create_directory(root_ + "/d");
    fs_ = NewFileSystem();
  }

  // E: is mapped to a folder that is never created, so tests can see a known drive whose folder is
  // missing. The empty second argument means no default C: folder is made.
  std::unique_ptr<TDiskFileSystem> NewFileSystem() const {
    return std::make_unique<TDiskFileSystem>(
        TPathMapper({{'Z', "/"},
                     {'C', root_ + "/c"},
                     {'D', root_ + "/d"},
                     {'E', root_ + "/no-such-folder"}}),
        "");
  }

  void TearDown() override {
    // Put back first: the tests chdir through SetCurrentDir, and a later test must not start
    // inside a folder that is about to be removed.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    // The DiskCache fixtures change these process-wide settings. Resetting them here stops the
    // next test from inheriting a watch setting.
    SetDirWatchAllowed(true);
    SetDirChecksBeforeWatching(4096);
    // Nothing to remove when SetUp failed before root_ was set.
    if (root_.empty()) return;
    // Locked folders from the permission tests must open up to be removed.
    for (const auto& entry : fs::recursive_directory_iterator(
             root_, fs::directory_options::skip_permission_denied)) {
      // fs::permissions follows links by default, so links are skipped to keep changes inside the
      // tree. Only real folders need owner rights before remove_all can descend into them.
      if (!entry.is_symlink() && entry.is_directory()) {
        fs::permissions(entry.path(), fs::perms::owner_all,
                        fs::perm_options::add);
      }
    }
    fs::remove_all(root_);
  }

  std::string Host(std::string_view relative) const {
    return relative.empty() ? root_ : root_ + "/" + std::string(relative);
  }

  // Makes the entries of `layout` below the temporary folder: "d/a/f.pas" is
  // a file holding its own name ("d/a/f.pas"), "d/a/" a folder,
  // "d/l->target" a symbolic link and "d/p|" a FIFO.
  void MakeTree(std::initializer_list<std::string_view> layout) {
    // The "->" test comes first, so a link is made even when its target text ends in '/' or '|'.
    for (std::string_view item : layout) {
      if (size_t arrow = item.find("->"); arrow != std::string_view::npos) {
        std::string link = Host(item.substr(0, arrow));
        fs::create_directories(fs::path(link).parent_path());
        // The target text is stored exactly as written, so it resolves from the link's own folder:
        // "d/ToDir->Lib" names root_/d/Lib.
        fs::create_symlink(std::string(item.substr(arrow + 2)), link);
      } else if (item.ends_with('/')) {
        fs::create_directories(Host(item));
      } else if (item.ends_with('|')) {
        std::string fifo = Host(item.substr(0, item.size() - 1));
        fs::create_directories(fs::path(fifo).parent_path());
        // Asserted, because later expectations depend on the FIFO existing.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      } else {
        WriteHostFile(Host(item), item);
      }
    }
  }

  // Everything below the temporary folder: kind, mode and contents.
  std::map<std::string, std::string> Snapshot() const {
    // Keys are paths relative to root_ with a leading slash. Comparing two snapshots shows any
    // created, removed or changed entry.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      std::string path = entry.path().string().substr(root_.size());
      struct stat st;
      // lstat, so that a link describes itself rather than its target. Masking with 07777 keeps
      // the permission and special bits, so a changed mode shows up too.
      lstat(entry.path().c_str(), &st);
      std::string mode = std::to_string(st.st_mode & 07777);
      // The link test must come first, because is_directory and is_regular_file follow links.
      if (entry.is_symlink()) {
        found[path] = "link " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        found[path] = "dir " + mode;
      } else if (!entry.is_regular_file()) {
        found[path] = "special " + mode;
      } else {
        // Contents are part of the value, so an overwrite that keeps the mode is still caught.
        found[path] = "file " + mode + " " + ReadHostFile(entry.path());
      }
    }
    return found;
  }

  // The names in a folder, sorted.
  std::vector<std::string> Names(std::string_view relative) const {
    // Lists every name, hidden ones included, so tests can prove that no temporary file was left
    // behind. Sorted, because directory order is unspecified.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // stat follows links, so a link's path gives its target's mode.
  static mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  // Restored by TearDown.
  std::string old_cwd_;
  // Canonical and without a trailing slash; empty only when SetUp failed early.
  std::string root_;
  // Rebuilt by NewFileSystem wherever a test needs a cold cache.
  std::unique_ptr<TDiskFileSystem> fs_;
};

// Byte order puts upper case first ('U' sorts before 'u'). So with no exact match "unit1.pas"
// resolves to UNIT1.PAS, and "TWIN" resolves to the folder Twin rather than the file twin.
TEST_F(DiskFileSystemTest, MatchesNamesIgnoringCase) {
  MakeTree({"d/Unit1.pas", "d/UNIT1.PAS", "d/mixed.Pas", "d/Lib/Sub/deep.inc",
            "d/folder.pas/", "d/Twin/x.pas", "d/twin", "d/ToFile->Unit1.pas",
            "d/ToDir->Lib", "d/Dangling->nosuch", "d/Loop->Loop", "d/Fifo|"});
  struct Case {
    const char* label;
    const char* path;
    const char* contents;  // nullptr: not a readable file
    const char* host;      // ToHostPath below the temporary folder
  };
  const Case cases[] = {
      {"exact match", "D:\\Unit1.pas", "d/Unit1.pas", "d/Unit1.pas"},
      {"exact match of the other twin", "D:\\UNIT1.PAS", "d/UNIT1.PAS",
       "d/UNIT1.PAS"},
      {"no exact match: first in byte order", "D:\\unit1.pas", "d/UNIT1.PAS",
       "d/UNIT1.PAS"},
      {"mixed case", "D:\\MIXED.PAS", "d/mixed.Pas", "d/mixed.Pas"},
      {"folders ignore case at every level", "D:\\lib\\SUB\\Deep.INC",
       "d/Lib/Sub/deep.inc", "d/Lib/Sub/deep.inc"},
      {"slashes, doubled", "D:/LIB//sub/deep.inc", "d/Lib/Sub/deep.inc",
       "d/Lib/Sub/deep.inc"},
      {"dot-dot collapses before lookup", "D:\\nosuch\\..\\lib\\sub\\deep.inc",
       "d/Lib/Sub/deep.inc", "d/Lib/Sub/deep.inc"},
      {"trailing dot", "D:\\mixed.pas.", "d/mixed.Pas", "d/mixed.Pas"},
      {"a folder is not a file", "D:\\folder.PAS", nullptr, "d/folder.pas"},
      {"first in byte order is a folder", "D:\\TWIN", nullptr, "d/Twin"},
      {"exact file beats a folder", "D:\\twin", "d/twin", "d/twin"},
      {"exact file is no folder", "D:\\twin\\x.pas", nullptr, "d/twin/x.pas"},
      {"through the folder twin", "D:\\Twin\\X.PAS", "d/Twin/x.pas",
       "d/Twin/x.pas"},
      {"missing file", "D:\\Lib\\nosuch.pas", nullptr, "d/Lib/nosuch.pas"},
      {"missing folder", "D:\\NOSUCH\\unit1.pas", nullptr,
       "d/NOSUCH/unit1.pas"},
      {"file used as folder", "D:\\unit1.pas\\x", nullptr, "d/UNIT1.PAS/x"},
      {"link to a file", "D:\\tofile", "d/Unit1.pas", "d/ToFile"},
      {"link to a folder, as folder", "D:\\todir\\sub\\DEEP.inc",
       "d/Lib/Sub/deep.inc", "d/ToDir/Sub/deep.inc"},
      {"link to a folder", "D:\\todir", nullptr, "d/ToDir"},
      {"dangling link", "D:\\dangling", nullptr, "d/Dangling"},
      {"link loop", "D:\\loop", nullptr, "d/Loop"},
      {"FIFO", "D:\\fifo", nullptr, "d/Fifo"},
      {"drive root", "D:\\", nullptr, "d"},
  };
  // One probe serves every case, because nothing on disk changes between them.
  std::unique_ptr<TFileProbe> probe = fs_->NewProbe();
  for (const Case& c : cases) {
    bool is_file = c.contents != nullptr;
    EXPECT_EQ(probe->IsFile(c.path), is_file) << c.label;
    EXPECT_EQ(fs_->FileExists(c.path), is_file) << c.label;
    // Seeded with text, so the check proves that a failed read empties the string instead of
    // leaving it as it was.
    std::string contents = "left over";
    EXPECT_EQ(fs_->ReadFile(c.path, &contents), is_file) << c.label;
    EXPECT_EQ(contents, is_file ? c.contents : "") << c.label;
    EXPECT_EQ(fs_->ToHostPath(c.path), Host(c.host)) << c.label;
  }
}

// Only an exact spelling in every component counts. A link counts when it leads to a file, so a
// dangling link and a folder do not.
TEST_F(DiskFileSystemTest, FindsFilesAsSpelledOnlyWhenSpelledSo) {
  MakeTree({"d/Unit1.pas", "d/Lib/Sub/deep.inc", "d/folder.pas/",
            "d/ToFile->Unit1.pas", "d/Dangling->nosuch"});
  struct Case {
    const char* label;
    const char* path;
    bool spelled;
  };
  const Case cases[] = {
      {"exact", "D:\\Unit1.pas", true},
      {"another case", "D:\\unit1.PAS", false},
      {"exact through folders", "D:\\Lib\\Sub\\deep.inc", true},
      {"a folder in another case", "D:\\lib\\Sub\\deep.inc", false},
      {"a folder", "D:\\folder.pas", false},
      {"a link to a file", "D:\\ToFile", true},
      {"a dangling link", "D:\\Dangling", false},
      {"missing", "D:\\Lib\\nosuch.pas", false},
      {"an unknown drive", "Q:\\Unit1.pas", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fs_->FileExistsAsSpelled(c.path), c.spelled) << c.label;
}

// "name kind" per entry, sorted; kind is file, folder, link or other.
std::vector<std::string> Listed(TFileSystem& fs, std::string_view folder,
                                bool* listed, bool follow_links = true) {
  // Seeded with an entry, so the expectations prove that a listing replaces the vector, and that a
  // failed one leaves it empty.
  std::vector<TFolderEntry> entries = {{"left over", {}}};
  *listed = follow_links ? fs.ListFolder(folder, &entries)
                         : fs.ListFolderLinksUnresolved(folder, &entries);
  std::vector<std::string> lines;
  for (const TFolderEntry& e : entries) {
    // When links are followed, dangling links, loops and FIFOs all come out as "other", as the
    // expected lines show.
    const char* kind = e.kind == TFolderEntry::TKind::kFile     ? "file"
                       : e.kind == TFolderEntry::TKind::kFolder ? "folder"
                       : e.kind == TFolderEntry::TKind::kLink   ? "link"
                                                                : "other";
    lines.push_back(e.name + " " + kind);
  }
  // Byte order puts upper-case names first, matching the expected vectors.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A listing gives names as spelled on disk, with both twins present. A folder path is matched
// ignoring case, like a file path, with the exact spelling winning: "D:\Two\x" names the file x,
// so it cannot be listed.
TEST_F(DiskFileSystemTest, ListsFoldersAsSpelledOnDisk) {
  MakeTree({"d/Lib/Unit1.pas", "d/Lib/UNIT1.PAS", "d/Lib/Sub/deep.inc",
            "d/Lib/ToFile->Unit1.pas", "d/Lib/ToDir->Sub",
            "d/Lib/Dangling->nosuch", "d/Lib/Fifo|", "d/Empty/", "d/Two/x",
            "d/Two/X/in.pas"});
  struct Case {
    const char* label;
    const char* folder;
    bool listed;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"names as spelled, links as what they name",
       "D:\\LIB",
       true,
       {"Dangling other", "Fifo other", "Sub folder", "ToDir folder",
        "ToFile file", "UNIT1.PAS file", "Unit1.pas file"}},
      {"a folder below, any case", "d:/lib/SUB", true, {"deep.inc file"}},
      {"spelled exactly", "D:\\Lib\\Sub", true, {"deep.inc file"}},
      {"through a link, spelled exactly",
       "D:\\Lib\\ToDir",
       true,
       {"deep.inc file"}},
      {"a link to a file, spelled exactly", "D:\\Lib\\ToFile", false, {}},
      {"an exact file wins over a folder in another case",
       "D:\\Two\\x",
       false,
       {}},
      {"that folder in its own case", "D:\\Two\\X", true, {"in.pas file"}},
      {"an empty folder", "D:\\Empty", true, {}},
      {"a drive root",
       "D:\\",
       true,
       {"Empty folder", "Lib folder", "Two folder"}},
      {"no such folder", "D:\\NoSuch", false, {}},
      {"a file is no folder", "D:\\Lib\\Unit1.pas", false, {}},
      {"an unknown drive", "Q:\\", false, {}},
  };
  for (const Case& c : cases) {
    bool listed = false;
    // `listed` is compared separately from the entries, because an empty folder and a failed
    // listing both give an empty vector.
    EXPECT_EQ(Listed(*fs_, c.folder, &listed), c.want) << c.label;
    EXPECT_EQ(listed, c.listed) << c.label;
  }
  // A change shows in the next listing, as it would to a new probe.
  MakeTree({"d/Empty/New.pas"});
  bool listed = false;
  EXPECT_EQ(Listed(*fs_, "D:\\Empty", &listed),
            std::vector<std::string>{"New.pas file"});
}

// Up names "..", that is Lib seen from Sub. Listed unfollowed, it is still just a link; followed
// from Sub, it would lead back up the tree.
TEST_F(DiskFileSystemTest, ListsLinksUnfollowedWhenAsked) {
  MakeTree({"d/Lib/Unit1.pas", "d/Lib/Sub/deep.inc", "d/Lib/ToFile->Unit1.pas",
            "d/Lib/ToDir->Sub", "d/Lib/Dangling->nosuch", "d/Lib/Loop->Loop",
            "d/Lib/Fifo|", "d/Lib/Sub/Up->..",
            "d/Lib/Sub/ToFar->../Unit1.pas"});
  struct Case {
    const char* label;
    const char* folder;
    bool listed;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"links of every kind unfollowed, the rest as they are",
       "D:\\LIB",
       true,
       {"Dangling link", "Fifo other", "Loop link", "Sub folder", "ToDir link",
        "ToFile link", "Unit1.pas file"}},
      {"a folder reached through a link",
       "D:\\Lib\\ToDir",
       true,
       {"ToFar link", "Up link", "deep.inc file"}},
      {"a link to a file is no folder", "D:\\Lib\\ToFile", false, {}},
      {"a dangling link is no folder", "D:\\Lib\\Dangling", false, {}},
      {"a looping link is no folder", "D:\\Lib\\Loop", false, {}},
      {"no such folder", "D:\\NoSuch", false, {}},
      {"an unknown drive", "Q:\\", false, {}},
  };
  for (const Case& c : cases) {
    bool listed = false;
    EXPECT_EQ(Listed(*fs_, c.folder, &listed, false), c.want) << c.label;
    EXPECT_EQ(listed, c.listed) << c.label;
  }
  // The same folder listed the usual way still says what each link names,
  // whichever listing came first.
  bool listed = false;
  // Here the unfollowed listing of D:\Lib came first. This checks that the cached entries did not
  // keep the "link" kinds it reported.
  EXPECT_EQ(Listed(*fs_, "D:\\Lib", &listed),
            (std::vector<std::string>{
                "Dangling other", "Fifo other", "Loop other", "Sub folder",
                "ToDir folder", "ToFile file", "Unit1.pas file"}));
  // What each link names, as a caller of the unfollowed listing asks.
  struct Named {
    const char* path;
    bool file;
    bool folder;
  };
  const Named links[] = {
      {"D:\\Lib\\ToFile", true, false},    {"D:\\Lib\\ToDir", false, true},
      {"D:\\Lib\\Dangling", false, false}, {"D:\\Lib\\Loop", false, false},
      {"D:\\Lib\\Sub\\Up", false, true},
  };
  // FileExists and FolderExists resolve the link: Up, reached through Sub, names Lib, a folder.
  // Loop resolves to nothing.
  for (const Named& link : links) {
    EXPECT_EQ(fs_->FileExists(link.path), link.file) << link.path;
    EXPECT_EQ(fs_->FolderExists(link.path), link.folder) << link.path;
  }
}

// A drive letter missing from the table fails every call, and ToHostPath returns an empty string
// rather than any host path.
TEST_F(DiskFileSystemTest, UnknownDriveHasNothing) {
  EXPECT_FALSE(fs_->FileExists("Q:\\x.pas"));
  std::string contents = "left over";
  EXPECT_FALSE(fs_->ReadFile("Q:\\x.pas", &contents));
  EXPECT_EQ(contents, "");
  EXPECT_FALSE(fs_->WriteFile("Q:\\x.pas", "x"));
  EXPECT_EQ(fs_->ToHostPath("Q:\\x.pas"), "");
}

// These calls go straight to the host. ListSubfolders keeps the disk spelling, counts toA because
// it leads to a folder, leaves out the file link and the dangling link, and replaces the "left
// over" entry.
TEST_F(DiskFileSystemTest, FoldersAndTheirSubfolders) {
  MakeTree({"d/Lib/a/", "d/Lib/B/x.pas", "d/Lib/file.pas", "d/Lib/toA->a",
            "d/Lib/toFile->file.pas", "d/Lib/gone->nowhere"});
  struct Case {
    const char* label;
    const char* path;
    bool exists;
  } cases[] = {
      {"a folder, any case", "D:\\lib", true},
      {"a link to a folder", "D:\\LIB\\toa", true},
      {"a file", "D:\\Lib\\file.pas", false},
      {"nothing there", "D:\\Lib\\none", false},
      {"an unknown drive", "Q:\\Lib", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs_->FolderExists(c.path), c.exists) << c.label;
  }
  std::vector<std::string> names = {"left over"};
  ASSERT_TRUE(fs_->ListSubfolders("D:\\LIB", &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "toA"}));
  // On failure the vector is emptied as well, not left holding the earlier listing.
  EXPECT_FALSE(fs_->ListSubfolders("D:\\Lib\\file.pas", &names));
  EXPECT_TRUE(names.empty());
}

TEST_F(DiskFileSystemTest, ReadsWholeFiles) {
  // Decimal counters separated by NUL bytes, appended until the string is at least 3 MiB plus 7
  // bytes; the last append may overshoot. This checks that a read neither stops at a zero byte nor
  // drops the tail of a large file.
  std::string big;
  for (int i = 0; big.size() < 3 * 1024 * 1024 + 7; ++i) {
    big += std::to_string(i);
    big += '\0';
  }
  WriteHostFile(Host("d/Big.bin"), big);
  WriteHostFile(Host("d/Empty.txt"), "");
  std::string contents = "left over";
  EXPECT_TRUE(fs_->ReadFile("D:\\big.BIN", &contents));
  // EXPECT_TRUE on == rather than EXPECT_EQ, so a failure prints two sizes instead of megabytes of
  // text.
  EXPECT_TRUE(contents == big)
      << "got " << contents.size() << " bytes of " << big.size();
  EXPECT_TRUE(fs_->ReadFile("D:\\empty.txt", &contents));
  EXPECT_EQ(contents, "");
}

// kUnchanged leaves contents alone ("kept"). After an atomic rewrite to the same size, the stamp
// still differs, because of the new file or its time. A file that is gone gives kFailed and an
// empty string.
TEST_F(DiskFileSystemTest, ReadsAgainOnlyWhatChanged) {
  using TReadResult = TFileSystem::TReadResult;
  WriteHostFile(Host("d/Unit.pas"), "one");
  TFileSystem::TStamp stamp;
  std::string contents;
  EXPECT_EQ(fs_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TReadResult::kRead);
  EXPECT_EQ(contents, "one");
  contents = "kept";
  EXPECT_EQ(fs_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TReadResult::kUnchanged);
  EXPECT_EQ(contents, "kept");
  // Same size, same second: a new file (inode) or a new time tells.
  ASSERT_TRUE(fs_->WriteFile("D:\\Unit.pas", "two"));
  EXPECT_EQ(fs_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TReadResult::kRead);
  EXPECT_EQ(contents, "two");
  fs::remove(Host("d/Unit.pas"));
  EXPECT_EQ(fs_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TReadResult::kFailed);
  EXPECT_EQ(contents, "");
}

// RunUnprivileged is needed because root ignores permission bits. errno is read right after the
// failing ReadFile. A locked folder cannot be listed, so FileExists fails below it too.
TEST_F(DiskFileSystemTest, ReadFailsWithoutPermission) {
  MakeTree({"d/Secret.txt", "d/Locked/inner.txt"});
  fs::permissions(Host("d/Secret.txt"), fs::perms::none);
  fs::permissions(Host("d/Locked"), fs::perms::none);
  RunUnprivileged(root_, [&] {
    std::string contents = "left over";
    EXPECT_FALSE(fs_->ReadFile("D:\\secret.txt", &contents));
    EXPECT_EQ(contents, "");
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(fs_->ReadFile("D:\\Locked\\inner.txt", &contents));
    EXPECT_FALSE(fs_->FileExists("D:\\locked\\inner.txt"));
  });
}

TEST_F(DiskFileSystemTest, RelativePathsFollowTheCurrentDirectory) {
  MakeTree({"d/Unit1.pas", "d/Lib/Sub/deep.inc", "c/Top.pas"});
  // The trailing backslash and the wrong case are both accepted. The host working directory
  // becomes the disk spelling, and GetCurrentDir reports it without a trailing separator.
  fs_->SetCurrentDir("D:\\LIB\\sub\\");
  EXPECT_EQ(HostCwd(), Host("d/Lib/Sub"));
  EXPECT_EQ(fs_->GetCurrentDir(), "D:\\Lib\\Sub");
  std::unique_ptr<TFileProbe> probe = fs_->NewProbe();
  EXPECT_TRUE(probe->IsFile("deep.inc"));
  // Relative ".." steps climb from D:\Lib\Sub to D:\. A leading backslash roots the path on the
  // current drive, and "D:" with no separator continues from D:'s current folder.
  EXPECT_TRUE(probe->IsFile("..\\..\\unit1.pas"));
  EXPECT_TRUE(probe->IsFile("\\Lib\\Sub\\DEEP.INC"));
  EXPECT_TRUE(probe->IsFile("D:deep.inc"));
  // C: is not the current drive, yet "C:top.pas" finds c/Top.pas at C:'s root.
  EXPECT_TRUE(probe->IsFile("C:top.pas"));
  std::string contents;
  EXPECT_TRUE(fs_->ReadFile("DEEP.INC", &contents));
  EXPECT_EQ(contents, "d/Lib/Sub/deep.inc");
  EXPECT_EQ(fs_->ToHostPath(".."), Host("d/Lib"));

  fs_->SetCurrentDir("..");
  EXPECT_EQ(fs_->GetCurrentDir(), "D:\\Lib");
  fs_->SetCurrentDir("C:\\");
  // A drive root keeps its backslash, unlike "D:\Lib".
  EXPECT_EQ(fs_->GetCurrentDir(), "C:\\");
  EXPECT_EQ(HostCwd(), Host("c"));
  fs_->SetCurrentDir("Z:\\");
  EXPECT_EQ(fs_->GetCurrentDir(), "Z:\\");
  // Z: maps "/", so the host working directory becomes the file system root.
  EXPECT_EQ(HostCwd(), "/");
}

// In a steady run (a walk, a search) the current directory and the folders
// are read once and trusted until something of ours could have changed
// them: the message pump, or our own SetCurrentDir. Outside one, and after
// either, each probe sees the disk as it is.
TEST_F(DiskFileSystemTest, SteadyRunTrustsWhatItReadUntilThePumpRuns) {
  // Outside a steady run, SetCurrentDir reaches the host at once. The steps below run inside one.
  MakeTree({"c/One/A.pas", "c/Two/B.pas"});
  fs_->SetCurrentDir("C:\\One");
  // A no-op pump is installed, so ProcessMessages marks the point where the cache stops trusting
  // what it read without doing other work. The previous pump is put back at the end.
  std::function<void()> previous = SetMessagePump([] {});
  struct TStep {
    const char* label;
    std::function<void()> action;
    const char* want_dir;
    bool want_new_file;  // whether C:\One\New.pas is seen
  };
  const std::string one = Host("c/One"), two = Host("c/Two");
  {
    TSteadyRun steady;
    const TStep steps[] = {
        {"first probe", [] {}, "C:\\One", false},
        {"changed behind our back",
         [&] {
           ASSERT_EQ(chdir(two.c_str()), 0);
           WriteHostFile(one + "/New.pas", "");
         },
         "C:\\One", false},
        {"after the pump", [] { ProcessMessages(); }, "C:\\Two", true},
        {"our own SetCurrentDir", [&] { fs_->SetCurrentDir("C:\\One"); },
         "C:\\One", true},
    };
    for (const TStep& step : steps) {
      // Each step acts, then a new probe is taken, because what a probe sees is fixed when it is
      // made.
      step.action();
      std::unique_ptr<TFileProbe> probe = fs_->NewProbe();
      EXPECT_EQ(probe->CurrentDir(), step.want_dir) << step.label;
      EXPECT_EQ(probe->IsFile("C:\\One\\New.pas"), step.want_new_file)
          << step.label;
    }
    // A chdir behind our back after the last step. The check after the block shows that trust ends
    // with the TSteadyRun's scope.
    ASSERT_EQ(chdir(two.c_str()), 0);
  }
  EXPECT_EQ(fs_->NewProbe()->CurrentDir(), "C:\\Two") << "after the run";
  SetMessagePump(previous);
}

TEST_F(DiskFileSystemTest, HostPathsInWindowsForm) {
  // A path under C's folder comes out as C:, although Z: maps "/" and covers it too. The drive's
  // own folder gives its root with a backslash.
  EXPECT_EQ(fs_->FromHostPath(Host("c/Work/App.dpr")), "C:\\Work\\App.dpr");
  EXPECT_EQ(fs_->FromHostPath(Host("d")), "D:\\");
  EXPECT_EQ(fs_->FromHostPath("/usr/lib"), "Z:\\usr\\lib");
  ASSERT_EQ(chdir(Host("c").c_str()), 0);
  // A relative host path resolves against the host working directory. Outside a steady run,
  // GetCurrentDir also reflects a chdir made behind the file system's back.
  EXPECT_EQ(fs_->FromHostPath("Work/App.dpr"), "C:\\Work\\App.dpr");
  EXPECT_EQ(fs_->GetCurrentDir(), "C:\\");
}

TEST_F(DiskFileSystemTest, SetCurrentDirFailuresKeepTheDirectory) {
  MakeTree(
      {"d/Lib/a.pas", "d/Locked/inner/", "d/Loop->Loop", "d/Dangling->nosuch"});
  fs::permissions(Host("d/Locked"), fs::perms::none);
  // Three hundred x's, longer than the 255-byte name limit of common Linux file systems.
  const std::string too_long = "D:\\" + std::string(300, 'x');
  struct Case {
    const char* label;
    std::string path;
    int code;
    bool needs_non_root;
  };
  const Case cases[] = {
      {"missing last component", "D:\\Lib\\nosuch", 2, false},
      {"missing last component, trailing separator", "D:\\Lib\\nosuch\\", 2,
       false},
      {"dangling link", "D:\\dangling", 2, false},
      {"missing parent", "D:\\nosuch\\sub", 3, false},
      {"file as parent", "D:\\lib\\A.PAS\\sub", 3, false},
      {"empty", "", 3, false},
      {"blanks", "   ", 3, false},
      {"unknown drive", "Q:\\x", 3, false},
      {"drive folder missing", "E:\\", 3, false},
      {"a file", "D:\\lib\\a.pas", 267, false},
      {"name too long", too_long, 206, false},
      {"link loop", "D:\\loop", 1921, false},
      {"no permission", "D:\\locked", 5, true},
      {"no permission above", "D:\\Locked\\inner", 5, true},
  };
  // Every case starts from D:\. The checks after each call confirm that a failure leaves both the
  // host working directory and GetCurrentDir there.
  fs_->SetCurrentDir("D:\\");
  for (const Case& c : cases) {
    // Each case must throw EInOutError carrying the code in its row. ADD_FAILURE records a call
    // that returns normally.
    auto check = [&] {
      try {
        fs_->SetCurrentDir(c.path);
        ADD_FAILURE() << c.label << ": no exception";
      } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), c.code) << c.label;
      }
      EXPECT_EQ(HostCwd(), Host("d")) << c.label;
      EXPECT_EQ(fs_->GetCurrentDir(), "D:\\") << c.label;
    };
    if (c.needs_non_root) {
      RunUnprivileged(root_, check);
    } else {
      check();
    }
  }
  // The message is "I/O error " followed by the decimal code.
  try {
    fs_->SetCurrentDir("D:\\lib\\a.pas");
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "I/O error 267");
  }
}

// A new file's mode is 0666 with the umask bits cleared: 022 gives 0644 and 077 gives 0600.
TEST_F(DiskFileSystemTest, WriteCreatesNewFilesWithUmaskMode) {
  MakeTree({"d/Lib/"});
  struct Case {
    const char* label;
    mode_t umask;
    const char* path;
    const char* host;
    mode_t mode;
  };
  const Case cases[] = {
      {"umask 022", 022, "D:\\LIB\\New.txt", "d/Lib/New.txt", 0644},
      {"umask 077", 077, "D:\\lib\\other.TXT", "d/Lib/other.TXT", 0600},
  };
  for (const Case& c : cases) {
    mode_t old_umask = umask(c.umask);
    bool written = fs_->WriteFile(c.path, c.label);
    // Restored right after the write, before any expectation can fail, so the process mask never
    // leaks into later tests.
    umask(old_umask);
    EXPECT_TRUE(written) << c.label;
    EXPECT_EQ(ReadHostFile(Host(c.host)), c.label) << c.label;
    EXPECT_EQ(ModeOf(Host(c.host)), c.mode) << c.label;
  }
  // Nothing else: no temporary files left behind.
  EXPECT_EQ(Names("d/Lib"), (std::vector<std::string>{"New.txt", "other.TXT"}));
  // The cache sees its own writes.
  EXPECT_TRUE(fs_->NewProbe()->IsFile("D:\\lib\\new.txt"));
}

// The existing spelling Readme.TXT survives, and so does its mode 0640, which the umask would not
// produce. The replacement takes over the old file's mode.
TEST_F(DiskFileSystemTest, WriteReplacesTheFileMatchingIgnoringCase) {
  MakeTree({"d/Readme.TXT"});
  fs::permissions(Host("d/Readme.TXT"), fs::perms(0640));
  EXPECT_TRUE(fs_->WriteFile("D:\\README.txt", "new text"));
  EXPECT_EQ(Names("d"), std::vector<std::string>{"Readme.TXT"});
  EXPECT_EQ(ReadHostFile(Host("d/Readme.TXT")), "new text");
  EXPECT_EQ(ModeOf(Host("d/Readme.TXT")), 0640u);
}

TEST_F(DiskFileSystemTest, WriteGoesThroughSymbolicLinks) {
  MakeTree({"d/Real/target.txt", "d/Link.txt->Real/target.txt",
            "d/Chain.txt->Link.txt", "d/Real/Back.txt->../Real/second.txt",
            "d/Real/second.txt", "d/Dangling.txt->Real/made.txt"});
  fs::permissions(Host("d/Real/target.txt"), fs::perms(0600));
  struct Case {
    const char* label;
    const char* path;
    const char* written;  // below the temporary folder
  };
  const Case cases[] = {
      {"link", "D:\\link.txt", "d/Real/target.txt"},
      {"link to a link", "D:\\CHAIN.TXT", "d/Real/target.txt"},
      {"relative link upwards", "D:\\Real\\back.txt", "d/Real/second.txt"},
      {"dangling link", "D:\\dangling.txt", "d/Real/made.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(fs_->WriteFile(c.path, c.label)) << c.label;
    EXPECT_EQ(ReadHostFile(Host(c.written)), c.label) << c.label;
  }
  // target.txt was 0600 before the write and keeps that mode through the replacement.
  EXPECT_EQ(ModeOf(Host("d/Real/target.txt")), 0600u);
  EXPECT_EQ(fs::read_symlink(Host("d/Link.txt")), "Real/target.txt");
  EXPECT_EQ(fs::read_symlink(Host("d/Chain.txt")), "Link.txt");
  // No temporary files left behind, beside the links or their targets.
  EXPECT_EQ(Names("d"), (std::vector<std::string>{"Chain.txt", "Dangling.txt",
                                                  "Link.txt", "Real"}));
  EXPECT_EQ(Names("d/Real"),
            (std::vector<std::string>{"Back.txt", "made.txt", "second.txt",
                                      "target.txt"}));
}

// Snapshot covers kinds, modes and contents, so a failure must leave no temporary file and no
// changed mode anywhere in the tree.
TEST_F(DiskFileSystemTest, WriteThatCannotSucceedTouchesNothing) {
  MakeTree({"d/Lib/old.txt", "d/ReadOnly/old.txt", "d/Locked.txt", "d/Fifo|",
            "d/Loop->Loop"});
  fs::permissions(Host("d/ReadOnly"), fs::perms(0555));
  fs::permissions(Host("d/Locked.txt"), fs::perms(0444));
  struct Case {
    const char* label;
    std::string path;
    bool needs_non_root;
  };
  const Case cases[] = {
      {"missing folder", "D:\\nosuch\\x.txt", false},
      {"file as folder", "D:\\lib\\old.txt\\x.txt", false},
      {"a folder", "D:\\LIB", false},
      {"drive root", "D:\\", false},
      {"drive folder missing", "E:\\x.txt", false},
      {"FIFO", "D:\\fifo", false},
      {"link loop", "D:\\loop", false},
      {"NUL in the name", std::string("D:\\lib\\x\0y.txt", 14), false},
      {"unwritable folder, new file", "D:\\readonly\\new.txt", true},
      {"unwritable folder, old file", "D:\\readonly\\OLD.txt", true},
      {"read-only file", "D:\\locked.txt", true},
  };
  std::map<std::string, std::string> before = Snapshot();
  for (const Case& c : cases) {
    auto check = [&] {
      EXPECT_FALSE(fs_->WriteFile(c.path, "new")) << c.label;
      EXPECT_EQ(Snapshot(), before) << c.label;
    };
    if (c.needs_non_root) {
      RunUnprivileged(root_, check);
    } else {
      check();
    }
  }
}

// With XDG_DATA_HOME set and no drive table given, C: maps to data/tarnwick/drive_c.
// FromEnvironment itself creates nothing.
TEST(DiskFileSystemEnvTest, DefaultDriveCIsMadeOnFirstUse) {
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-env-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::string root = pattern;
  std::string xdg = root + "/data";
  std::string c_folder = xdg + "/tarnwick/drive_c";
  {
    TScopedEnv data("XDG_DATA_HOME", xdg.c_str());
    TScopedEnv drives("TARNWICK_DRIVES", nullptr);
    std::unique_ptr<TDiskFileSystem> disk = TDiskFileSystem::FromEnvironment();
    EXPECT_FALSE(fs::exists(xdg)) << "made before use";
    // The first write creates the C: folder and its WINDOWS subfolder, and then the file.
    EXPECT_TRUE(disk->WriteFile("C:\\WINDOWS\\DIRLIST.TDL", "list"));
    EXPECT_EQ(ReadHostFile(c_folder + "/WINDOWS/DIRLIST.TDL"), "list");
    EXPECT_TRUE(disk->FileExists("c:\\windows\\dirlist.tdl"));
  }
  // Removed between blocks, so the next block has to make the folder again.
  fs::remove_all(xdg);
  {
    // The first use may be a lookup as well.
    TScopedEnv data("XDG_DATA_HOME", xdg.c_str());
    TScopedEnv drives("TARNWICK_DRIVES", nullptr);
    std::unique_ptr<TDiskFileSystem> disk = TDiskFileSystem::FromEnvironment();
    EXPECT_FALSE(disk->FileExists("C:\\WINDOWS\\DIRLIST.TDL"));
    EXPECT_TRUE(fs::is_directory(c_folder + "/WINDOWS"));
  }
  fs::remove_all(xdg);
  {
    // Once TARNWICK_DRIVES names C:'s folder, it is not the default one and is never created.
    // Writes and lookups then fail, and neither folder appears.
    std::string given = root + "/given";
    std::string drives = "C=" + given;
    TScopedEnv data("XDG_DATA_HOME", xdg.c_str());
    TScopedEnv drives_env("TARNWICK_DRIVES", drives.c_str());
    std::unique_ptr<TDiskFileSystem> disk = TDiskFileSystem::FromEnvironment();
    EXPECT_FALSE(disk->WriteFile("C:\\WINDOWS\\DIRLIST.TDL", "list"));
    EXPECT_FALSE(disk->FileExists("C:\\WINDOWS\\DIRLIST.TDL"));
    EXPECT_FALSE(fs::exists(given));
    EXPECT_FALSE(fs::exists(xdg));
  }
  fs::remove_all(root);
}

// How the cache learns of changes.
enum class TCheck {
  kWatch,          // inotify
  kStat,           // stat data, of folders changed just now
  kStatOldTimes,   // stat data, of folders whose times are well past
  kStatThenWatch,  // stat data for the first checks, inotify after them
};

// Gives readable instance suffixes such as "Watch". The final return is reached only by a value
// outside the enumerators.
std::string CheckName(const testing::TestParamInfo<TCheck>& info) {
  switch (info.param) {
    case TCheck::kWatch:
      return "Watch";
    case TCheck::kStat:
      return "Stat";
    case TCheck::kStatOldTimes:
      return "StatOldTimes";
    case TCheck::kStatThenWatch:
      return "StatThenWatch";
  }
  return "";
}

// The folder cache under one way of checking its folders.
class DiskCacheCheckTest : public DiskFileSystemTest {
 protected:
  // Takes the check explicitly, because GetParam belongs to the parameterized subclasses and
  // DiskCacheTimesTest has a fixed check.
  explicit DiskCacheCheckTest(TCheck check) : check_(check) {}

  // Set before the base SetUp, so the settings are in place before any file system or cache
  // exists. A count of 0 lets kWatch watch from the first check, and 2 gives kStatThenWatch two
  // stat checks first.
  void SetUp() override {
    SetDirWatchAllowed(check_ == TCheck::kWatch ||
                       check_ == TCheck::kStatThenWatch);
    SetDirChecksBeforeWatching(check_ == TCheck::kWatch           ? 0
                               : check_ == TCheck::kStatThenWatch ? 2
                                                                  : 4096);
    DiskFileSystemTest::SetUp();
  }

  // Dates every folder back, so that only the coming change can make its
  // times differ from what a listing saw.
  void AgeFolders() {
    // Only kStatOldTimes ages folders. The other modes keep fresh times, the case where a folder
    // must be read at every check.
    if (check_ != TCheck::kStatOldTimes) return;
    // Access and modification times are both set to one fixed old second. Flag 0 follows links,
    // but links are skipped below so that no target is touched twice.
    const timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root_.c_str(), old_times, 0), 0);
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_symlink() && entry.is_directory()) {
        ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), old_times, 0), 0);
      }
    }
  }

  // const, because the fixture's mode must not change partway through a test.
  const TCheck check_;
};

// Every way of checking.
class DiskCacheChangeTest : public DiskCacheCheckTest,
                            public testing::WithParamInterface<TCheck> {
 protected:
  // GetParam is available here, in the class that inherits WithParamInterface.
  DiskCacheChangeTest() : DiskCacheCheckTest(GetParam()) {}
};

// The ways that trust a folder they listed until it changes: watches, and
// checks of times old enough to trust. (Folders changed just now are read
// at every check.)
class DiskCacheTrustedFolderTest : public DiskCacheCheckTest,
                                   public testing::WithParamInterface<TCheck> {
 protected:
  DiskCacheTrustedFolderTest() : DiskCacheCheckTest(GetParam()) {}
};

// Checks by the folders' times alone.
class DiskCacheTimesTest : public DiskCacheCheckTest {
 protected:
  // Fixed to old times, so that checks by time can trust unchanged folders.
  DiskCacheTimesTest() : DiskCacheCheckTest(TCheck::kStatOldTimes) {}
};

// Each query is checked before and after the change. After it, a new probe, FileExists and
// ReadFile must all agree.
TEST_P(DiskCacheChangeTest, NoticesChangesFromTheNextProbeOn) {
  struct Query {
    const char* path;
    bool before;
    bool after;
  };
  struct Case {
    const char* label;
    std::initializer_list<std::string_view> tree;
    std::vector<Query> queries;
    std::function<void(const std::string& d)> change;
  };
  const Case cases[] = {
      {"file created",
       {"d/Lib/"},
       {{"D:\\lib\\new.pas", false, true}},
       [](const std::string& d) { WriteHostFile(d + "/Lib/New.pas", ""); }},
      {"file deleted",
       {"d/Lib/A.pas"},
       {{"D:\\LIB\\a.pas", true, false}},
       [](const std::string& d) { fs::remove(d + "/Lib/A.pas"); }},
      {"file renamed",
       {"d/Lib/A.pas"},
       {{"D:\\lib\\a.pas", true, false}, {"D:\\lib\\b.pas", false, true}},
       [](const std::string& d) {
         fs::rename(d + "/Lib/A.pas", d + "/Lib/B.pas");
       }},
      {"twin folder first in byte order appears",
       {"d/unit1.pas"},
       {{"D:\\Unit1.Pas", true, false}, {"D:\\unit1.pas", true, true}},
       [](const std::string& d) { fs::create_directory(d + "/UNIT1.PAS"); }},
      {"exact twin folder appears",
       {"d/unit1.pas"},
       {{"D:\\Unit1.pas", true, false}},
       [](const std::string& d) { fs::create_directory(d + "/Unit1.pas"); }},
      {"twin folder goes",
       {"d/UNIT1.PAS/", "d/unit1.pas"},
       {{"D:\\Unit1.Pas", false, true}},
       [](const std::string& d) { fs::remove(d + "/UNIT1.PAS"); }},
      {"file replaced by a folder",
       {"d/A.pas"},
       {{"D:\\a.pas", true, false}},
       [](const std::string& d) {
         fs::remove(d + "/A.pas");
         fs::create_directory(d + "/A.pas");
       }},
      {"folder replaced by another",
       {"d/Lib/A.pas", "d/Other/B.pas"},
       {{"D:\\lib\\a.pas", true, false}, {"D:\\lib\\b.pas", false, true}},
       [](const std::string& d) {
         fs::rename(d + "/Lib", d + "/Old");
         fs::rename(d + "/Other", d + "/Lib");
       }},
      {"folder made again in other case",
       {"d/Src/A.pas"},
       {{"D:\\src\\a.pas", true, false}, {"D:\\src\\b.pas", false, true}},
       [](const std::string& d) {
         fs::rename(d + "/Src", d + "/Gone");
         WriteHostFile(d + "/SRC/b.PAS", "");
       }},
      {"missing folders made",
       {"d/"},
       {{"D:\\new\\sub\\a.pas", false, true}},
       [](const std::string& d) { WriteHostFile(d + "/New/Sub/A.pas", ""); }},
      {"deep change",
       {"d/a/b/c/x.pas"},
       {{"D:\\A\\B\\C\\y.pas", false, true},
        {"D:\\a\\b\\c\\x.pas", true, true}},
       [](const std::string& d) { WriteHostFile(d + "/a/b/c/Y.pas", ""); }},
      {"link retargeted",
       {"d/One/A.pas", "d/Two/B.pas", "d/Cur->One"},
       {{"D:\\cur\\a.pas", true, false}, {"D:\\cur\\b.pas", false, true}},
       [](const std::string& d) {
         fs::remove(d + "/Cur");
         fs::create_symlink("Two", d + "/Cur");
       }},
      {"drive folder replaced",
       {"d/A.pas"},
       {{"D:\\a.pas", true, false}, {"D:\\b.pas", false, true}},
       [](const std::string& d) {
         fs::rename(d, d + "-old");
         WriteHostFile(d + "/B.pas", "");
       }},
  };
  for (const Case& c : cases) {
    // d-old is left by the drive case and d by every case, so both go before the tree is rebuilt.
    fs::remove_all(Host("d"));
    fs::remove_all(Host("d-old"));
    fs::create_directory(Host("d"));
    MakeTree(c.tree);
    // Ageing comes after MakeTree, so only the coming change can make a folder's times differ.
    AgeFolders();
    fs_ = NewFileSystem();  // each case from a cold cache
    std::unique_ptr<TFileProbe> probe = fs_->NewProbe();
    for (const Query& q : c.queries) {
      EXPECT_EQ(probe->IsFile(q.path), q.before) << c.label << ": " << q.path;
    }
    c.change(Host("d"));
    // The old probe keeps its look; nothing is promised about it.
    probe = fs_->NewProbe();
    for (const Query& q : c.queries) {
      EXPECT_EQ(probe->IsFile(q.path), q.after) << c.label << ": " << q.path;
      // FileExists and ReadFile on the file system must see the change just as the new probe does.
      EXPECT_EQ(fs_->FileExists(q.path), q.after) << c.label << ": " << q.path;
      std::string contents;
      EXPECT_EQ(fs_->ReadFile(q.path, &contents), q.after)
          << c.label << ": " << q.path;
    }
  }
}

TEST_P(DiskCacheTrustedFolderTest, RereadsOnlyTheFolderThatChanged) {
  MakeTree({"d/a/b/c/x.pas", "d/a/side/"});
  AgeFolders();
  // Watches are allowed only in kWatch. kStatOldTimes relies on the aged times.
  TDirCache cache(check_ == TCheck::kWatch);
  const std::string root = Host("d");
  const std::vector<std::string> parts = {"A", "b", "C"};
  TDirCache::TDir* dir = cache.FindDir("walk", root, parts);
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(cache.HostPath(dir), Host("d/a/b/c"));
  // Four listings, one for each folder from d down to c.
  EXPECT_EQ(cache.ListingReads(), 4u);

  // Nothing changed, so after Sync the same walk, and then another spelling of it, reuse every
  // listing and the count stays at 4.
  cache.Sync();
  dir = cache.FindDir("walk", root, parts);
  ASSERT_NE(dir, nullptr);
  EXPECT_TRUE(cache.IsFile(dir, "X.PAS"));
  // Another spelling walks again, through the same listings.
  dir = cache.FindDir("other walk", root, {{"a", "B", "c"}});
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(cache.ListingReads(), 4u);

  WriteHostFile(Host("d/a/b/c/y.pas"), "");
  // Only c changed, so only c is listed again: 5.
  cache.Sync();
  dir = cache.FindDir("walk", root, parts);
  ASSERT_NE(dir, nullptr);
  EXPECT_TRUE(cache.IsFile(dir, "Y.pas"));
  EXPECT_EQ(cache.ListingReads(), 5u);
}

// A folder written just now is listed again at every check until its
// times are old enough to trust; the folders below it need not be, while
// its entries stay the very same ones.
TEST_F(DiskCacheTimesTest, AFreshFolderListedAgainKeepsTheFoldersBelow) {
  MakeTree({"d/a/x.pas", "d/b/y.pas"});
  AgeFolders();
  // Without watches, each Sync check falls back to the folders' times, and these were all aged.
  TDirCache cache(false);
  const std::string root = Host("d");
  auto walk = [&](const std::string& part) {
    std::vector<std::string> parts;
    if (!part.empty()) parts.push_back(part);
    return cache.FindDir("walk " + part, root, parts);
  };
  ASSERT_NE(walk(""), nullptr);
  ASSERT_NE(walk("a"), nullptr);
  // Two listings: d, and then a.
  EXPECT_EQ(cache.ListingReads(), 2u);

  // A new entry in d: the folders below may have been replaced too.
  WriteHostFile(Host("d/new.usc"), "");
  cache.Sync();
  ASSERT_NE(walk(""), nullptr);
  TDirCache::TDir* a = walk("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(cache.IsFile(a, "X.PAS"));
  EXPECT_EQ(cache.ListingReads(), 4u);
  // d is fresh, so it may be listed again; its entries are the same, so a
  // is only checked.
  cache.Sync();
  ASSERT_NE(walk(""), nullptr);
  a = walk("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(cache.IsFile(a, "x.pas"));
  // At most one more listing, for d. a's entry is the same, so a is only checked.
  EXPECT_LE(cache.ListingReads(), 5u);
  // A folder below replaced by another of the same name: a new inode.
  fs::rename(Host("d/b"), Host("d/old-b"));
  fs::create_directories(Host("d/b"));
  fs::rename(Host("d/a"), Host("d/b-old"));
  // b's folder now sits under the name a, and a's old folder is b-old. d/b is a new, empty folder.
  fs::rename(Host("d/old-b"), Host("d/a"));
  cache.Sync();
  ASSERT_NE(walk(""), nullptr);
  a = walk("a");
  ASSERT_NE(a, nullptr);
  // a is listed anew from the moved folder: y.pas is there and x.pas is gone.
  EXPECT_TRUE(cache.IsFile(a, "y.pas"));
  EXPECT_FALSE(cache.IsFile(a, "x.pas"));
}

// Without watches, a walk starts below the part of its path that exists
// as spelled: system folders on the way may hold thousands of names. The
// walk still ends where one through every listing would.
TEST_F(DiskCacheTimesTest, WalksListOnlyBelowWhatExistsAsSpelled) {
  MakeTree({"d/a/b/c/x.pas", "d/a/b/Other/y.pas", "d/a/B/c/z.pas"});
  AgeFolders();
  TDirCache cache(false);
  const std::string root = Host("d");
  struct Step {
    const char* label;
    std::vector<std::string> parts;
    const char* want;   // below the temporary folder; nullptr: none
    uint64_t listings;  // in all, after the step
  };
  // Counts: a/b/c exists as spelled, so only c is listed (1). a/B/c lists that other c (2). OTHER
  // does not exist as spelled, so b and then Other are listed (4). nosuch is settled from b's
  // cached listing (4). "A" lists d and a, and reuses b and c (6).
  const Step steps[] = {
      {"spelled as it exists: only the folder reached",
       {"a", "b", "c"},
       "d/a/b/c",
       1},
      {"the exact twin wins", {"a", "B", "c"}, "d/a/B/c", 2},
      {"another case from the last folder on",
       {"a", "b", "OTHER"},
       "d/a/b/Other",
       4},
      {"missing below a known folder", {"a", "b", "nosuch"}, nullptr, 4},
      {"another case at the top lists from there",
       {"A", "b", "c"},
       "d/a/b/c",
       6},
  };
  for (const Step& s : steps) {
    TDirCache::TDir* dir = cache.FindDir(s.label, root, s.parts);
    if (s.want) {
      ASSERT_NE(dir, nullptr) << s.label;
      EXPECT_EQ(cache.HostPath(dir), Host(s.want)) << s.label;
    } else {
      EXPECT_EQ(dir, nullptr) << s.label;
    }
    EXPECT_EQ(cache.ListingReads(), s.listings) << s.label;
  }
  // Spell uses the disk spelling as far as it resolves, then the caller's spelling. OTHER becomes
  // Other and Y.PAS becomes y.pas, while nosuch is kept as given.
  EXPECT_EQ(cache.Spell(root, {{"a", "b", "OTHER", "Y.PAS"}}),
            Host("d/a/b/Other/y.pas"));
  EXPECT_EQ(cache.Spell(root, {{"a", "b", "nosuch", "y.pas"}}),
            Host("d/a/b/nosuch/y.pas"));
  // The missing folder appears: the cached walk sees it.
  fs::create_directories(Host("d/a/b/NoSuch"));
  cache.Sync();
  TDirCache::TDir* dir = cache.FindDir("missing below a known folder", root,
                                       {{"a", "b", "nosuch"}});
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(cache.HostPath(dir), Host("d/a/b/NoSuch"));
}

// CheckName suffixes each instance, for example
// Checks/DiskCacheChangeTest.NoticesChangesFromTheNextProbeOn/Watch.
INSTANTIATE_TEST_SUITE_P(Checks, DiskCacheChangeTest,
                         testing::Values(TCheck::kWatch, TCheck::kStat,
                                         TCheck::kStatOldTimes,
                                         TCheck::kStatThenWatch),
                         CheckName);
// Only the modes that trust an unchanged folder can promise the exact listing counts that test
// checks.
INSTANTIATE_TEST_SUITE_P(Checks, DiskCacheTrustedFolderTest,
                         testing::Values(TCheck::kWatch, TCheck::kStatOldTimes),
                         CheckName);

}  // namespace
}  // namespace tarnwick
