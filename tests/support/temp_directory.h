// SPDX-License-Identifier: MIT
// A fresh directory for a test's files, removed with everything in it at the end;
// and the driver files shipped in data/. Header only: the test binary compiles the
// tests and screen_helpers.cpp alone.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grumbolt::testing {

class TempDirectory {
 public:
  TempDirectory() {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "grumbolt-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // The path of a file in the directory.
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes a file of these bytes; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }

 private:
  std::string path_;
};

// The bytes of a file; empty when it is missing.
inline std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The directory that holds the shipped driver files.
inline std::string ShippedDriverDirectory() {
  return std::string(GRUMBOLT_SOURCE_DIR) + "/data";
}

// The text of the shipped Braille driver file.
inline std::string ShippedBrailleDriver() {
  std::ifstream in(ShippedDriverDirectory() + "/BRAILLE.BGI", std::ios::binary);
  if (!in) throw std::runtime_error("data/BRAILLE.BGI is missing");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace grumbolt::testing
