// files.cpp - replacing a file safely: write beside it, then rename; or,
// where it must be written in place, write it only once the text is whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "store/store.h"

namespace vosas {

Replacement::~Replacement() {
  if (stream != nullptr) std::fclose(stream);
  std::free(held);
  if (committed) return;
  if (!temporary.empty()) std::remove(temporary.c_str());
  if (created) std::remove(target.c_str());
}

namespace {
// A fresh temporary file beside the target, under a name no file has yet
// (TARGET.vosas-XXXXXX), that takes on the target's mode, owner and group,
// so that replacing the file changes its content only.  Null where that
// cannot be done; the caller then writes in place.
std::FILE* open_temporary(std::string& path, const struct stat& target) {
  path += ".vosas-XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  bool same = fchmod(fd, target.st_mode & 07777) == 0;
  struct stat made {};
  same = same && fstat(fd, &made) == 0;
  if (same && (made.st_uid != target.st_uid || made.st_gid != target.st_gid))
    same = fchown(fd, target.st_uid, target.st_gid) == 0;
  std::FILE* stream = same ? fdopen(fd, "w") : nullptr;
  if (stream == nullptr) {
    close(fd);
    std::remove(path.c_str());
  }
  return stream;
}

// A text to be written in place is held in memory until it is complete, so
// that a save abandoned part-way leaves the file as it was.
bool hold_in_memory(Replacement& r) {
  r.stream = open_memstream(&r.held, &r.held_size);
  return r.stream != nullptr;
}
}  // namespace

// The target must itself be writable (a directory or a read-only file cannot
// be replaced), so it is opened for appending first, which changes nothing
// in an existing file and creates a missing one, through a symbolic link as
// well.  A link is then followed to the file it names, so that the file is
// replaced and the link kept.  The target is written in place, as a plain
// open would, wherever a replacement would be a different file to its
// users: when it is not a regular file (a pipe or a device takes the text
// as it comes), when it has other hard links, and when no temporary file
// with its mode, owner and group can be made beside it (a directory the
// user may not write to, a file that belongs to somebody else).
bool open_replacement(Replacement& r, const char* target) {
  r.target = target;
  struct stat file {};
  if (stat(target, &file) == 0 && !S_ISREG(file.st_mode)) {
    // Not probed: a reader at the other end of a pipe would take the close
    // of a probe for the end of the text.  A directory cannot be written.
    if (S_ISDIR(file.st_mode) || access(target, W_OK) != 0) return false;
    return hold_in_memory(r);
  }
  bool existed = access(target, F_OK) == 0;
  std::FILE* probe = std::fopen(target, "a");
  if (probe == nullptr) return false;
  bool replaceable = fstat(fileno(probe), &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 1;
  std::fclose(probe);
  struct stat link {};
  if (lstat(target, &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = realpath(target, nullptr)) {
      r.target = real;
      std::free(real);
    }
  }
  r.temporary = r.target;
  r.stream = replaceable ? open_temporary(r.temporary, file) : nullptr;
  r.created = !existed;
  if (r.stream == nullptr) {
    r.temporary.clear();
    if (!hold_in_memory(r)) return false;
  }
  return true;
}

bool commit_replacement(Replacement& r, bool durable) {
  if (r.temporary.empty()) {
    // The text held in memory goes to the target now that it is complete.
    bool held_ok = std::fclose(r.stream) == 0;
    r.stream = held_ok ? std::fopen(r.target.c_str(), "w") : nullptr;
    if (r.stream == nullptr) return false;
    if (r.held_size != 0) std::fwrite(r.held, 1, r.held_size, r.stream);
  }
  bool ok = std::fflush(r.stream) == 0 && std::ferror(r.stream) == 0;
  // A pipe or a device cannot be synced (EINVAL): what it took is written.
  if (durable) ok = ok && (fsync(fileno(r.stream)) == 0 || errno == EINVAL);
  ok = std::fclose(r.stream) == 0 && ok;
  r.stream = nullptr;
  if (!r.temporary.empty()) ok = ok && std::rename(r.temporary.c_str(), r.target.c_str()) == 0;
  r.committed = ok;
  return ok;
}

}  // namespace vosas
