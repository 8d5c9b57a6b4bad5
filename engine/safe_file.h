#pragma once
// Files the game keeps in its folders, written whole or not at all, never through a link that
// someone planted in the folder, and with a failure that names its real cause (permission, full
// disk, read-only, file-size limit). Every writer of the game goes through here.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct WriteOptions {
  // A symbolic link at the file's own name is written through to the file it leads to (a
  // settings file the player keeps elsewhere). Otherwise the link itself is replaced and the file
  // it leads to is never touched.
  bool throughLink = false;
};

// Writes `bytes` as the whole of `path`: into PATH.tmp, created anew (O_EXCL | O_NOFOLLOW, so a
// link or a file planted there is never written through), flushed to disk and renamed over
// `path`. A file replaced keeps its permissions. False on any failure, with `path` as it was, the
// temporary removed and `error` = "cannot write PATH: <cause>". Creates missing folders.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, const WriteOptions& options = {});

enum class ReadResult { Ok, Missing, Refused };

// Reads the whole of the regular file `path` when it holds at most `cap` bytes. Takes memory for
// the file's real size, never for the cap. Missing: there is no file (error empty). Refused:
// larger than the cap, not a regular file, or unreadable (`error` says which, naming the file).
ReadResult ReadFileCapped(const std::filesystem::path& path, std::size_t cap, std::string& out,
                          std::string& error);

// Opens `path` for appending, creating it when missing. A link at the name, or a file with a second
// name (a planted hard link), is removed and a new file created in its place, so appending never
// reaches another file. Returns the descriptor, or -1 with `error`.
int OpenForAppend(const std::filesystem::path& path, std::string& error);

// Creates `path` empty for writing, removing whatever had that name first (a link is removed, not
// followed). Returns the descriptor, or -1 with `error`.
int CreateFileAnew(const std::filesystem::path& path, std::string& error);

// The cause an errno stands for, as a message says it: "permission denied", "the disk is full", ...
std::string FileErrorText(int err);

// A write past the file-size limit (ulimit -f) fails with an error, handled as a full disk is,
// instead of killing the process with SIGXFSZ. Called once at start.
void IgnoreFileSizeSignal();

}  // namespace engine
