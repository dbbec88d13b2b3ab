// SPDX-License-Identifier: MIT
// Closed standard descriptors taken by the null device: the program's own openings
// never get 0, 1 or 2, and each closed one still fails a read or write as closed.
#include "base/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace grumbolt {
namespace {

using testing::ChildProcess;

// A descriptor that works as one never closed: 0 gives a read, 1 and 2 take a write.
bool Works(int fd) {
  char byte = 'x';
  return fd == STDIN_FILENO ? ::read(fd, &byte, 0) == 0 : ::write(fd, &byte, 0) == 0;
}

// One that fails both ways as a closed one does.
bool FailsAsClosed(int fd) {
  char byte = 'x';
  const bool noRead = ::read(fd, &byte, 1) < 0 && errno == EBADF;
  const bool noWrite = ::write(fd, &byte, 1) < 0 && errno == EBADF;
  return fd == STDIN_FILENO ? noRead : noWrite;
}

TEST(StandardDescriptors, ClosedOnesAreTakenAndFailAsClosed) {
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1}, {1, 2}, {0, 1, 2}, {}};
  for (const std::vector<int>& closed : cases) {
    std::string name;
    for (const int fd : closed) name += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + name);
    ChildProcess child([&] {
      // Standard input and error of a test may be anything: made to work first.
      const int null = ::open("/dev/null", O_RDWR);
      for (const int fd : {0, 1, 2}) ::dup2(null, fd);
      ::close(null);
      for (const int fd : closed) ::close(fd);
      TakeClosedStandardDescriptors();
      int result = 0;
      for (const int fd : {0, 1, 2}) {
        const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        if (wasClosed ? !FailsAsClosed(fd) : !Works(fd)) result |= 1 << fd;
      }
      // What the program opens next gets a number above them.
      int fds[2];
      if (::pipe(fds) != 0 || fds[0] <= STDERR_FILENO || fds[1] <= STDERR_FILENO) result |= 8;
      const int file = ::open("/dev/null", O_WRONLY);
      if (file <= STDERR_FILENO) result |= 16;
      return result;
    });
    EXPECT_EQ(child.Wait(30), 0)
        << "bits: 1, 2, 4 a descriptor wrong; 8 the pipe, 16 a file on 0-2";
  }
}

}  // namespace
}  // namespace grumbolt
