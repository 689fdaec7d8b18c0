// Preloaded into the input program by one test: a file system without the no-replace rename
// (renameat2 with RENAME_NOREPLACE fails with EINVAL, as on file systems that lack it), on
// which the first unlink of a rewrite's temporary file ("<name>.new") fails with EIO. Every
// other call goes to the C library.
#include <dlfcn.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

extern "C" {

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
              unsigned int flags) {
  if ((flags & RENAME_NOREPLACE) != 0) {
    errno = EINVAL;
    return -1;
  }
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int unlink(const char* path) {
  static bool failed = false;
  const std::size_t n = std::strlen(path);
  if (!failed && n > 4 && std::strcmp(path + n - 4, ".new") == 0) {
    failed = true;
    errno = EIO;
    return -1;
  }
  using Unlink = int (*)(const char*);
  static const auto real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
  return real(path);
}

}  // extern "C"
