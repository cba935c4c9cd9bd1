// An advisory lock on a project's folder for the length of a replace run,
// so that two runs on one project take turns instead of each writing files
// the other has read. A second run waits, saying so on stderr. Only
// cooperating runs of the tool honour it; other programs are caught by the
// check of each file right before it is replaced.
//
// The folder is locked rather than a file in it: the run may replace any
// file, and a replaced file's lock would no longer stand for the project.
#ifndef TARNWICK_CLI_PROJECT_LOCK_H_
#define TARNWICK_CLI_PROJECT_LOCK_H_

#include <cstdio>
#include <string>

namespace tarnwick {

class TProjectLock {
 public:
  // Locks `host_folder`, waiting while another run holds it. A folder
  // that cannot be opened or locked (a file system without locks) is run
  // on unlocked, as before.
  TProjectLock(const std::string& host_folder, FILE* err);
  ~TProjectLock();
  TProjectLock(const TProjectLock&) = delete;
  TProjectLock& operator=(const TProjectLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tarnwick

#endif  // TARNWICK_CLI_PROJECT_LOCK_H_
