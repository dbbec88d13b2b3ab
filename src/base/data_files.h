// SPDX-License-Identifier: MIT
// Where the program's data files (readme.txt, the graphics driver files) are looked
// for: the current directory first, then the data directory of the installation the
// running program belongs to, found from the program's own path at run time.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grumbolt {

// The installed data directory, below the installation's prefix, as the build's
// install rules place it ("share/grumbolt").
std::string_view DataDirectoryBelowPrefix();

// <directory of the executable>/../<DataDirectoryBelowPrefix()> for a canonical
// absolute path of the executable (written without the ".."): /usr/bin/grumbolt gives
// /usr/share/grumbolt. Empty for a path that is empty or not absolute.
std::string InstalledDataDirectory(std::string_view executablePath);

// The running executable's path as the kernel tells it (/proc/self/exe); empty
// where it cannot tell. Nothing from the environment (PATH, argv[0]) is used.
std::string OwnExecutablePath();

// The directories searched, in order: "" (the current directory), then the
// installed one when there is one.
std::vector<std::string> DataDirectories(std::string_view installedDirectory);

// A file name in a directory ("" the current directory: the name alone).
std::string PathInDirectory(std::string_view directory, std::string_view name);

// Whether something of that name exists (a dangling link does not).
bool PathExists(const std::string& path);

// The first of the directories that holds the file name; the first directory when
// none does, so that a file missing everywhere is reported as missing there.
std::string DirectoryHolding(std::span<const std::string> directories, std::string_view name,
                             const std::function<bool(const std::string&)>& exists = PathExists);

}  // namespace grumbolt
