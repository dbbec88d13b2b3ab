// SPDX-License-Identifier: MIT
// The sweep's temporary file: made unlinked, written at offsets of their own.
#include "experiment/spill_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/fatal_error.h"

namespace grumbolt {

namespace {

// A file of no name in directory: O_TMPFILE where the file system has it, else a
// named one unlinked at once. -1 with errno when neither can be made.
int NamelessFile(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = directory + "/grumbolt-rows-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) return -1;
  ::unlink(name.c_str());
  return named;
}

// A block of the file's space is given back only for pieces this large: the many
// small ones of short runs cost a call each and little room.
constexpr std::size_t kLeastReleased = 1 << 16;
// A file of this much or more is closed aside on the way out.
constexpr long long kLeastClosedAside = 1LL << 26;

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

SpillFile::SpillFile(std::string besideDirectory) : beside_(std::move(besideDirectory)) {}

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SpillFile::Open() {
  std::vector<std::string> directories;
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    directories.emplace_back(tmp);
  }
  directories.emplace_back("/tmp");
  directories.push_back(beside_);
  for (const std::string& directory : directories) {
    fd_ = NamelessFile(directory);
    if (fd_ >= 0) return;
    openError_ = errno;
  }
}

std::uint64_t SpillFile::Reserve(std::size_t size) {
  return end_.fetch_add(size, std::memory_order_relaxed);
}

void SpillFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  std::call_once(opened_, [this] { Open(); });
  if (fd_ < 0) {
    throw FatalError(std::string("die Zwischendatei der Zeilen lässt sich nicht anlegen: ") +
                     std::strerror(openError_));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      throw FatalError(std::string("die Zwischendatei der Zeilen lässt sich nicht schreiben: ") +
                       std::strerror(n == 0 ? EIO : errno));
    }
  }
}

void SpillFile::Read(std::uint64_t offset, std::size_t length, std::string& out) const {
  const std::size_t start = out.size();
  out.resize(start + length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(fd_, out.data() + start + done, length - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      out.resize(start);
      throw FatalError(std::string("die Zwischendatei der Zeilen lässt sich nicht lesen: ") +
                       std::strerror(n == 0 ? EIO : errno));
    }
  }
}

void SpillFile::CloseAside(std::span<const std::unique_ptr<SpillFile>> files) {
  std::vector<int> open;
  long long blocks = 0;
  for (const auto& file : files) {
    struct stat status {};
    if (file->fd_ < 0) continue;
    open.push_back(file->fd_);
    if (::fstat(file->fd_, &status) == 0) blocks += status.st_blocks;
  }
  int gate[2] = {-1, -1};
  if (blocks * 512 >= kLeastClosedAside && ::pipe2(gate, O_CLOEXEC) == 0) {
    std::vector<int> kept = open;
    kept.push_back(gate[0]);
    std::sort(kept.begin(), kept.end());
    if (::fork() == 0) {
      // The child keeps only the files and the gate: no output of the program stays
      // open in it. It waits until the program has closed the files, so that its
      // closes at its exit are the last ones, which give the room back.
      unsigned from = 0;
      for (const int fd : kept) {
        if (static_cast<unsigned>(fd) > from) ::close_range(from, static_cast<unsigned>(fd) - 1, 0);
        from = static_cast<unsigned>(fd) + 1;
      }
      ::close_range(from, ~0U, 0);
      char byte = 0;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(gate[0]);
  }
  for (const auto& file : files) {
    if (file->fd_ >= 0) ::close(file->fd_);
    file->fd_ = -1;
  }
  if (gate[1] >= 0) ::close(gate[1]);
}

void SpillFile::Release(std::uint64_t offset, std::size_t length) const {
  if (length < kLeastReleased) return;
  ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
              static_cast<off_t>(length));
}

}  // namespace grumbolt
