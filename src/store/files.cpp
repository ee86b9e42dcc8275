// files.cpp - replacing a file safely: write beside it, then rename.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "store/store.h"

namespace vosas {

Replacement::~Replacement() {
  if (stream != nullptr) std::fclose(stream);
  if (!committed && !temporary.empty()) std::remove(temporary.c_str());
}

// The target must itself be writable (a directory or a read-only file cannot
// be replaced), so it is opened for appending first, which changes nothing
// in an existing file and creates a missing one, through a symbolic link as
// well.  A link is then followed to the file it names, so that the file is
// replaced and the link kept.  Where no temporary file can be made beside
// the target (a directory the user may not write to, holding a file the
// user may), the target is written in place, as a plain open would.
bool open_replacement(Replacement& r, const char* target) {
  bool existed = access(target, F_OK) == 0;
  std::FILE* probe = std::fopen(target, "a");
  if (probe == nullptr) return false;
  std::fclose(probe);
  r.target = target;
  struct stat link {};
  if (lstat(target, &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = realpath(target, nullptr)) {
      r.target = real;
      std::free(real);
    }
  }
  r.temporary = r.target + ".vosas-new";
  r.stream = std::fopen(r.temporary.c_str(), "w");
  if (r.stream == nullptr) {
    r.temporary.clear();
    r.stream = std::fopen(r.target.c_str(), "w");
    if (r.stream == nullptr && !existed) std::remove(target);
  }
  return r.stream != nullptr;
}

bool commit_replacement(Replacement& r, bool durable) {
  bool ok = std::fflush(r.stream) == 0 && std::ferror(r.stream) == 0;
  if (durable) ok = ok && fsync(fileno(r.stream)) == 0;
  ok = std::fclose(r.stream) == 0 && ok;
  r.stream = nullptr;
  if (!r.temporary.empty()) ok = ok && std::rename(r.temporary.c_str(), r.target.c_str()) == 0;
  r.committed = ok;
  return ok;
}

}  // namespace vosas
