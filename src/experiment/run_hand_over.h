// SPDX-License-Identifier: MIT
// A sweep's runs on their way from the workers, which compute and format them, to
// the writing thread, which writes their bytes in run order. No run waits for
// another: what cannot be written yet goes to the sweep's temporary file, so that
// the memory held stays bounded whatever the jobs, the rows and the rounds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "experiment/spill_file.h"

namespace grumbolt {

// Bytes of one run for one file, in memory or in the temporary file.
struct OutputPiece {
  bool summary = false;  // the summary's line, else rows
  bool inFile = false;
  const SpillFile* file = nullptr;
  std::string bytes;
  std::uint64_t offset = 0;
  std::size_t length = 0;
};

// The runs are numbered here by their place in the list of runs to do, from 0.
class RunHandOver {
 public:
  // count runs for jobs workers; bytes held in memory for runs not being written stay
  // within heldLimit.
  RunHandOver(std::uint64_t count, unsigned jobs, std::size_t heldLimit);

  // For a worker: the next runs to do, from first, count of them (0: none left, or
  // the sweep stops). Short runs go out several at a time.
  struct Batch {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
  };
  Batch TakeBatch();
  // Before run index starts: its place among the runs not yet written, missing only
  // when a great many are (a long run holding the writing up); false then, or when
  // the sweep stops.
  bool TryBegin(std::uint64_t index);
  // Waits a little for the writing to free places.
  void WaitForPlace();
  // A run's rows so far, mid-run: bytes, whole rows, taken (rows is left empty);
  // those that go to a file go into the run's space in its worker's file.
  void HandOverRows(std::uint64_t index, std::string& rows, SpillSpace& space);
  // The run's last rows and its summary line (either may be empty): the run is done.
  // wake: the writing thread is woken if it waits for this run; short runs of one
  // batch wake it once, at the batch's end, rather than once a run.
  void Finish(std::uint64_t index, std::string& rows, std::string& summaryLine, SpillSpace& space,
              bool wake);
  // Whether the run is the one being written.
  bool IsHead(std::uint64_t index) const { return head_.load() == index; }

  // For the writing thread: the pieces of the run being written handed over so
  // far, waiting up to wait for some; done when the run is finished, and the next
  // one is then the one written. False when every run is written or the sweep stops.
  bool TakeHead(std::vector<OutputPiece>& pieces, bool& done, std::chrono::milliseconds wait);
  // After the workers ended: the pieces of the next run begun and not yet written,
  // in order; false when none is left.
  bool TakeRest(std::vector<OutputPiece>& pieces, std::uint64_t& index);
  // The runs begun that have not been written, in order, after the workers ended.
  std::vector<std::uint64_t> BegunAfterHead() const;
  std::uint64_t Head() const { return head_.load(); }

  // Stops the workers between two stretches of rounds, and the writing thread.
  void Stop();
  bool Stopped() const { return stop_.stop_requested(); }

 private:
  struct Slot {
    std::atomic<std::uint64_t> begun{0};     // index + 1 of the run begun here, 0: none
    std::atomic<std::uint64_t> finished{0};  // index + 1 once it is done
    std::atomic<bool> streamed{false};       // pieces handed over mid-run wait to be taken
    std::mutex mutex;                        // guards pieces
    std::vector<OutputPiece> pieces;
    OutputPiece rows;  // the last rows and the summary line, set before finished
    OutputPiece summary;
  };
  Slot& SlotOf(std::uint64_t index) { return slots_[index % slots_.size()]; }
  const Slot& SlotOf(std::uint64_t index) const { return slots_[index % slots_.size()]; }
  OutputPiece Keep(std::string& bytes, bool summary, bool inMemory, SpillSpace& space);
  void WakeWriterFor(std::uint64_t index);
  void TakeFinished(Slot& slot, std::vector<OutputPiece>& pieces);
  void TakeStreamed(Slot& slot, std::vector<OutputPiece>& pieces);

  std::uint64_t count_;
  std::uint64_t batch_;
  std::int64_t heldLimit_;
  std::vector<Slot> slots_;
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> head_{0};
  std::atomic<std::int64_t> held_{0};
  std::stop_source stop_;
  // The run the writing thread sleeps for (count_: none), and its wake-up.
  std::atomic<std::uint64_t> awaited_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  // Workers waiting for a place, and theirs.
  std::atomic<int> placeWaiters_{0};
  std::mutex placeMutex_;
  std::condition_variable place_;
};

}  // namespace grumbolt
