// SPDX-License-Identifier: MIT
// Standard input, output and error that were closed when the program started.
#pragma once

namespace grumbolt {

// Opens each of descriptors 0, 1 and 2 that is closed on the null device, the
// wrong way round (0 for writing, 1 and 2 for reading), so that no file or pipe
// the program opens later takes its number, while a read or write through it still
// fails as through a closed one (EBADF). First thing in main, before any opening.
void TakeClosedStandardDescriptors() noexcept;

}  // namespace grumbolt
