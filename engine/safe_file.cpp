#include "engine/safe_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Longest chain of links followed for a file written through its link.
constexpr int kMaxLinks = 40;

std::string Cannot(const fs::path& path, int err) {
  return "cannot write " + path.string() + ": " + FileErrorText(err);
}

// Makes the folder a file goes into; false with errno set when it cannot be made.
bool MakeFolder(const fs::path& file) {
  fs::path dir = file.parent_path();
  if (dir.empty()) return true;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) errno = ec.value();
  return !ec;
}

// The file a chain of links at `path` ends at (`path` itself when it is no link); a link's
// relative target is taken from the link's own folder. Empty with errno set for a loop.
fs::path EndOfLinks(fs::path path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code ec;
    fs::path next = fs::read_symlink(path, ec);
    if (ec) {
      errno = ec.value();
      return {};
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  errno = ELOOP;
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Flushes the folder's entry for a renamed file; a folder that cannot be synced loses nothing
// that a crash would not anyway, so failures are ignored.
void SyncFolder(const fs::path& file) {
  fs::path dir = file.parent_path();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FileErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EROFS:
      return "the file system is read-only";
    case EFBIG:
      return "the file-size limit is reached";
    case ELOOP:
      return "too many links";
    case ENOENT:
      return "no such file or folder";
    default: {
      std::string text = std::strerror(err);
      if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error,
                         const WriteOptions& options) {
  fs::path target = options.throughLink ? EndOfLinks(path) : path;
  if (target.empty()) {
    error = Cannot(path, errno);
    return false;
  }
  if (!MakeFolder(target)) {
    error = Cannot(path, errno);
    return false;
  }
  fs::path temp = target;
  temp += ".tmp";

  // O_EXCL | O_NOFOLLOW: whatever has the temporary's name (a killed write's leftover, a planted
  // link or hard link) is removed, never opened; a fresh file takes the name.
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || ::unlink(temp.c_str()) != 0)) break;
  }
  if (fd < 0) {
    error = Cannot(path, errno);
    return false;
  }

  struct stat old;
  bool replaces = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  struct stat mine;
  bool ok = (!replaces || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) &&
            ::fsync(fd) == 0 && ::fstat(fd, &mine) == 0;
  int err = errno;
  // The name must still be this file: another writer of the same file may have taken it over.
  struct stat named;
  if (ok && (::lstat(temp.c_str(), &named) != 0 || named.st_ino != mine.st_ino ||
             named.st_dev != mine.st_dev)) {
    ::close(fd);
    error = "cannot write " + path.string() + ": another writer took over " + temp.string();
    return false;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = Cannot(path, err);
    return false;
  }
  SyncFolder(target);
  return true;
}

ReadResult ReadFileCapped(const fs::path& path, std::size_t cap, std::string& out,
                          std::string& error) {
  out.clear();
  error.clear();
  // O_NONBLOCK: a pipe planted at the name fails below instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = "cannot read " + path.string() + ": " + FileErrorText(errno);
    return ReadResult::Refused;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path.string() + " is not a regular file";
    ::close(fd);
    return ReadResult::Refused;
  }
  cap = std::min(cap, std::size_t(-1) - 1);
  auto tooLarge = [&](std::size_t bytes) {
    error = path.string() + ": " + std::to_string(bytes) + " bytes, over the limit of " +
            std::to_string(cap) + " bytes";
    ::close(fd);
    out.clear();
    return ReadResult::Refused;
  };
  if (std::uintmax_t(st.st_size) > cap) return tooLarge(std::size_t(st.st_size));
  // One byte past the size it had, to see a file that grows while it is read.
  std::string data(std::size_t(st.st_size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      if (got > cap) break;
      data.resize(std::min(cap + 1, data.size() + (std::size_t(64) << 10)));
    }
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path.string() + ": " + FileErrorText(errno);
      ::close(fd);
      return ReadResult::Refused;
    }
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got > cap) return tooLarge(got);
  ::close(fd);
  data.resize(got);
  out = std::move(data);
  return ReadResult::Ok;
}

int OpenForAppend(const fs::path& path, std::string& error) {
  if (!MakeFolder(path)) {
    error = Cannot(path, errno);
    return -1;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    // O_NONBLOCK: a pipe planted at the name is not waited on.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        ::fcntl(fd, F_SETFL, O_APPEND);
        return fd;
      }
      ::close(fd);
    } else if (errno != ELOOP && errno != ENXIO) {
      error = Cannot(path, errno);
      return -1;
    }
    // A link, a second name of another file or a pipe: only the name is removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      error = Cannot(path, errno);
      return -1;
    }
  }
  error = Cannot(path, EEXIST);
  return -1;
}

int CreateFileAnew(const fs::path& path, std::string& error) {
  if (!MakeFolder(path)) {
    error = Cannot(path, errno);
    return -1;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) break;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = Cannot(path, errno);
  return -1;
}

void IgnoreFileSizeSignal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace engine
