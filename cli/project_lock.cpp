/*
 * Takes an exclusive flock on the folder's descriptor, first without blocking and then, only when
 * another holder is in the way, blocking after a note on err; any other failure leaves the lock
 * unheld.
 */
#include "cli/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tarnwick {

TProjectLock::TProjectLock(const std::string& host_folder, FILE* err) {
  fd_ = open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) {
    std::string line =
        "tarnwick: waiting for another run on " + host_folder + " to finish\n";
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
    int result;
    // A wait cut short by a signal is retried.
    while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result == 0) return;
  }
  close(fd_);
  fd_ = -1;
}

TProjectLock::~TProjectLock() {
  if (fd_ >= 0) close(fd_);  // closing drops the lock
}

}  // namespace tarnwick
