// SPDX-License-Identifier: MIT
// Finding the installed data directory and the directory that holds a data file.
#include "base/data_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string OwnExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // A full buffer may hold a cut-off path.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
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
