// files.cpp - replacing a file safely: write beside it, then rename.
#include <unistd.h>

#include <cstdio>

#include "store/store.h"

namespace vosas {

Replacement::~Replacement() {
  if (stream != nullptr) std::fclose(stream);
  if (!committed && !temporary.empty()) std::remove(temporary.c_str());
}

// The target must itself be writable (a directory or a read-only file cannot
// be replaced), so it is opened for appending first, which changes nothing
// in an existing file.
bool open_replacement(Replacement& r, const char* target) {
  bool existed = access(target, F_OK) == 0;
  std::FILE* probe = std::fopen(target, "a");
  if (probe == nullptr) return false;
  std::fclose(probe);
  r.target = target;
  r.temporary = r.target + ".vosas-new";
  r.stream = std::fopen(r.temporary.c_str(), "w");
  if (r.stream == nullptr) {
    r.temporary.clear();
    if (!existed) std::remove(target);
  }
  return r.stream != nullptr;
}

bool commit_replacement(Replacement& r) {
  bool ok = std::fflush(r.stream) == 0 && std::ferror(r.stream) == 0;
  ok = ok && fsync(fileno(r.stream)) == 0;
  ok = std::fclose(r.stream) == 0 && ok;
  r.stream = nullptr;
  ok = ok && std::rename(r.temporary.c_str(), r.target.c_str()) == 0;
  r.committed = ok;
  return ok;
}

}  // namespace vosas
