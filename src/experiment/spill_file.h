// SPDX-License-Identifier: MIT
// Where a sweep keeps the rows that cannot be written yet: one temporary file,
// unlinked as soon as it is made, so that it goes with the program whatever ends it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace grumbolt {

// Each worker has one of its own, so that their writes never wait for each other.
class SpillFile {
 public:
  // Made on the first Append: in $TMPDIR, else /tmp, else in besideDirectory.
  explicit SpillFile(std::string besideDirectory);
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // A stretch of size bytes of the file for one writer alone, returned as its
  // offset; safe from any thread. Room never written costs no space on the disk.
  std::uint64_t Reserve(std::size_t size);
  // Writes the bytes at offset, within a stretch reserved. Throws FatalError when
  // the file cannot be made or written.
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  // Appends to out the length bytes written at offset. Throws FatalError.
  void Read(std::uint64_t offset, std::size_t length, std::string& out) const;
  // Gives the space of bytes read back to the file system, where it can.
  void Release(std::uint64_t offset, std::size_t length) const;
  // On the way out after an ending signal: the files closed by a child process of
  // their own, since giving back the room of gigabytes not written takes the system
  // a good part of a second, which the program need not wait for.
  static void CloseAside(std::span<const std::unique_ptr<SpillFile>> files);

 private:
  void Open();

  std::string beside_;
  std::once_flag opened_;
  int fd_ = -1;
  int openError_ = 0;
  std::atomic<std::uint64_t> end_{0};
};

// A writer's stretch of a file and how much of it is used: a run's rows go one
// after another, so that its pieces in the file join up.
struct SpillSpace {
  SpillFile* file = nullptr;
  std::uint64_t offset = 0;
  std::size_t size = 0;
  std::size_t used = 0;
};

// The directory of a file's path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

}  // namespace grumbolt
