// SPDX-License-Identifier: MIT
// Finding the installed data directory and the directory that holds a data file.
#include "base/data_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#ifndef GRUMBOLT_DATA_DIRECTORY
#define GRUMBOLT_DATA_DIRECTORY "share/grumbolt"
#endif

namespace grumbolt {

std::string_view DataDirectoryBelowPrefix() {
  return GRUMBOLT_DATA_DIRECTORY;
}

std::string InstalledDataDirectory(std::string_view executablePath) {
  if (executablePath.empty() || executablePath.front() != '/') return {};
  // The path is canonical (the kernel's, no links or dots in it), so ".." is the
  // parent of the executable's directory: taken off by hand, the name reads plainly.
  const std::string_view directory = executablePath.substr(0, executablePath.rfind('/'));
  const std::size_t prefixEnd = directory.rfind('/');
  const std::string_view prefix =
      prefixEnd == std::string_view::npos ? std::string_view() : directory.substr(0, prefixEnd);
  return std::string(prefix) + "/" + std::string(DataDirectoryBelowPrefix());
}

namespace {

// The path of the mapping of file (its device and inode) in the process's map,
// which tells paths of any length: the kernel's link refuses those longer than a
// page.
std::string MappedPath(const struct stat& file) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string maps;
  char buffer[1 << 14];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0 && maps.size() < (1u << 24);) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    maps.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Each line: range, permissions, offset, device, inode, then the path.
  for (std::size_t start = 0; start < maps.size();) {
    const std::size_t end = std::min(maps.find('\n', start), maps.size());
    const std::string_view line = std::string_view(maps).substr(start, end - start);
    start = end + 1;
    std::size_t at = 0;
    std::string_view fields[5];
    for (std::string_view& field : fields) {
      at = line.find_first_not_of(' ', at);
      const std::size_t fieldEnd = std::min(line.find(' ', at), line.size());
      field = at == std::string_view::npos ? std::string_view() : line.substr(at, fieldEnd - at);
      at = fieldEnd;
    }
    const std::size_t pathStart = line.find('/', at);
    char device[32];
    std::snprintf(device, sizeof device, "%02x:%02x", major(file.st_dev), minor(file.st_dev));
    // The same file by its device and inode, as the kernel writes them (a path this
    // long cannot be looked at again: stat refuses it).
    if (pathStart != std::string_view::npos && fields[3] == device &&
        fields[4] == std::to_string(static_cast<unsigned long long>(file.st_ino))) {
      return std::string(line.substr(pathStart));
    }
  }
  return {};
}

}  // namespace

std::string OwnExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    return std::string(buffer, static_cast<std::size_t>(length));
  }
  // A path too long for the link (or a full buffer, which may hold a cut-off one).
  struct stat own {};
  if (::stat("/proc/self/exe", &own) != 0) return {};
  return MappedPath(own);
}

std::vector<std::string> DataDirectories(std::string_view installedDirectory) {
  std::vector<std::string> directories{""};
  if (!installedDirectory.empty()) directories.emplace_back(installedDirectory);
  return directories;
}

std::string PathInDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

std::string DirectoryHolding(std::span<const std::string> directories, std::string_view name,
                             const std::function<bool(const std::string&)>& exists) {
  for (const std::string& directory : directories) {
    if (exists(PathInDirectory(directory, name))) return directory;
  }
  return directories.empty() ? std::string() : directories.front();
}

}  // namespace grumbolt
