// Where Lazarus finds a package by name: its package links. The global
// ones are files "NAME-VERSION.lpl" in $(LazarusDir)/packager/globallinks,
// each holding the .lpk's path on its first line (with macros such as
// $(LazarusDir)); the user's are in ~/.lazarus/packagefiles.xml, which also
// remembers when each link was last used.
//
// Among the links of a name that fit a dependency's versions, lazbuild
// opens the one used last, then the highest version; a user link wins over
// a global one only when used later. Candidates() gives them in that order,
// so that a caller can go on to the next when a file turns out missing or
// holds another package.
//
// A global link's file is read only when a dependency asks for its name:
// a Lazarus folder holds a hundred or more, and a project needs a few.
// The file system, macros and sink given to ReadGlobal must outlive the
// links. Paths are absolute Windows paths.
#ifndef TARNWICK_PROJECT_LAZARUS_LINKS_H_
#define TARNWICK_PROJECT_LAZARUS_LINKS_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/lazarus_macros.h"
#include "project/lazarus_package.h"

namespace tarnwick {

struct TLazPackageLink {
  std::string name;
  TLazVersion version;
  std::string file;       // the .lpk
  std::string last_used;  // "YYYY/MM/DD hh:nn:ss", or "" when never
  bool user = false;
  std::string lpl;  // a global link's own file, until `file` is read from it
};

class TLazPackageLinks {
 public:
  // Lists the .lpl files of `lazarus_dir` (absolute); each is read, its
  // macros expanded in `macros`, when Candidates first wants it. False when
  // the folder cannot be listed.
  bool ReadGlobal(TFileSystem& fs, const std::string& lazarus_dir,
                  const TLazMacros& macros, const TWarningSink& warn);
  // Reads the user's packagefiles.xml `file` when it exists: its links,
  // and the last use of global links. Relative link paths are taken from
  // `lazarus_dir`. A malformed file is a warning.
  void ReadUser(TFileSystem& fs, const std::string& file,
                const std::string& lazarus_dir, const TWarningSink& warn);

  // The links of `dep`'s package whose version fits it, best first. A
  // global link whose file cannot be read or names nothing is left out.
  std::vector<TLazPackageLink> Candidates(const TLazDependency& dep);

 private:
  // Reads the .lpl file of a global link into its `file`, left empty when
  // the file cannot be read or names nothing.
  void ReadLinkFile(TLazPackageLink* link);

  std::vector<TLazPackageLink> links_;
  TFileSystem* fs_ = nullptr;
  const TLazMacros* macros_ = nullptr;
  TWarningSink warn_;
  std::string lazarus_dir_;
  // "NAME VERSION" (name upper-cased) -> last use, from packagefiles.xml.
  std::vector<std::pair<std::string, std::string>> global_last_used_;
};

// The name and version a global link's file name spells
// ("lclbase-2.2.6.lpl"); false when it does not have that form.
bool ParseLazLinkFileName(std::string_view file_name, std::string* name,
                          TLazVersion* version);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_LINKS_H_
