// SPDX-License-Identifier: MIT
// The hand-over of a sweep's runs: a ring of places, one per run between the one
// being written and the last one begun, published without a lock once a run is done.
#include "experiment/run_hand_over.h"

#include <algorithm>

namespace grumbolt {

namespace {

// The places for runs begun and not yet written: only a run that long outlasts this
// many after it holds the workers up.
constexpr std::size_t kLeastPlaces = 8192;
// How long a waiting worker sleeps before it looks again on its own.
constexpr auto kPlaceWait = std::chrono::milliseconds(50);
// Runs handed out at once at most; a worker takes about one sixty-fourth of its
// share at a time, so that the last runs still spread over every job.
constexpr std::uint64_t kLargestBatch = 64;
// A run's space in the file: the first stretch, and the largest, each twice the one
// before, so that even a long run's rows are a few pieces there.
constexpr std::size_t kFirstSpace = std::size_t{1} << 16;
constexpr std::size_t kLargestSpace = std::size_t{1} << 28;

}  // namespace

RunHandOver::RunHandOver(std::uint64_t count, unsigned jobs, std::size_t heldLimit)
    : count_(count),
      batch_(std::clamp<std::uint64_t>(count / (64 * std::max(1u, jobs)), 1, kLargestBatch)),
      heldLimit_(static_cast<std::int64_t>(heldLimit)),
      slots_(std::max<std::size_t>(kLeastPlaces, 4 * static_cast<std::size_t>(jobs))),
      awaited_(count) {}

RunHandOver::Batch RunHandOver::TakeBatch() {
  if (Stopped()) return {};
  const std::uint64_t first = next_.fetch_add(batch_);
  if (first >= count_) return {};
  return {first, std::min(batch_, count_ - first)};
}

bool RunHandOver::TryBegin(std::uint64_t index) {
  if (Stopped() || index >= head_.load() + slots_.size()) return false;
  Slot& slot = SlotOf(index);
  slot.streamed.store(false);
  slot.rows = OutputPiece{};
  slot.summary = OutputPiece{};
  slot.begun.store(index + 1);
  return true;
}

void RunHandOver::WaitForPlace() {
  std::unique_lock lock(placeMutex_);
  ++placeWaiters_;
  const std::uint64_t head = head_.load();
  place_.wait_for(lock, kPlaceWait, [&] { return Stopped() || head_.load() != head; });
  --placeWaiters_;
}

OutputPiece RunHandOver::Keep(std::string& bytes, bool summary, bool inMemory, SpillSpace& space) {
  OutputPiece piece;
  piece.summary = summary;
  const auto size = static_cast<std::int64_t>(bytes.size());
  // Within the limit the bytes stay in memory; the limit is passed by a piece at
  // most, since another worker may add one between the look and the add.
  if (inMemory && held_.load(std::memory_order_relaxed) + size <= heldLimit_) {
    held_.fetch_add(size, std::memory_order_relaxed);
    // Copied, so that the run keeps the room it reserved.
    piece.bytes.assign(bytes);
  } else {
    if (space.size - space.used < bytes.size()) {
      space.size = std::clamp(2 * space.size, std::max(kFirstSpace, bytes.size()),
                              std::max(kLargestSpace, bytes.size()));
      space.offset = space.file->Reserve(space.size);
      space.used = 0;
    }
    piece.inFile = true;
    piece.file = space.file;
    piece.length = bytes.size();
    piece.offset = space.offset + space.used;
    space.file->WriteAt(piece.offset, bytes);
    space.used += bytes.size();
  }
  bytes.clear();
  return piece;
}

void RunHandOver::WakeWriterFor(std::uint64_t index) {
  if (awaited_.load() != index) return;
  std::lock_guard lock(wakeMutex_);
  wake_.notify_one();
}

void RunHandOver::HandOverRows(std::uint64_t index, std::string& rows, SpillSpace& space) {
  if (rows.empty()) return;
  // Only the run being written keeps them in memory: the others' go to the file
  // at once, since the writing may not reach them for a long time.
  OutputPiece piece = Keep(rows, false, IsHead(index), space);
  Slot& slot = SlotOf(index);
  {
    std::lock_guard lock(slot.mutex);
    // A piece in the file right after the one before joins it: a run's pieces not
    // yet written stay few however long it runs.
    OutputPiece* last = slot.pieces.empty() ? nullptr : &slot.pieces.back();
    if (last != nullptr && piece.inFile && last->inFile &&
        last->offset + last->length == piece.offset) {
      last->length += piece.length;
    } else {
      slot.pieces.push_back(std::move(piece));
    }
    slot.streamed.store(true);
  }
  WakeWriterFor(index);
}

void RunHandOver::Finish(std::uint64_t index, std::string& rows, std::string& summaryLine,
                         SpillSpace& space, bool wake) {
  Slot& slot = SlotOf(index);
  if (!rows.empty()) slot.rows = Keep(rows, false, true, space);
  if (!summaryLine.empty()) slot.summary = Keep(summaryLine, true, true, space);
  slot.finished.store(index + 1);
  if (wake) WakeWriterFor(index);
}

void RunHandOver::TakeStreamed(Slot& slot, std::vector<OutputPiece>& pieces) {
  if (!slot.streamed.load()) return;
  std::vector<OutputPiece> taken;
  {
    std::lock_guard lock(slot.mutex);
    taken.swap(slot.pieces);
    slot.streamed.store(false);
  }
  for (OutputPiece& piece : taken) pieces.push_back(std::move(piece));
}

void RunHandOver::TakeFinished(Slot& slot, std::vector<OutputPiece>& pieces) {
  for (OutputPiece* piece : {&slot.rows, &slot.summary}) {
    if (piece->inFile || !piece->bytes.empty()) pieces.push_back(std::move(*piece));
    *piece = OutputPiece{};
  }
}

bool RunHandOver::TakeHead(std::vector<OutputPiece>& pieces, bool& done,
                           std::chrono::milliseconds wait) {
  pieces.clear();
  done = false;
  const std::uint64_t index = head_.load();
  if (index >= count_ || Stopped()) return false;
  Slot& slot = SlotOf(index);
  auto ready = [&] {
    return slot.finished.load() == index + 1 ||
           (slot.begun.load() == index + 1 && slot.streamed.load());
  };
  if (!ready()) {
    awaited_.store(index);
    {
      std::unique_lock lock(wakeMutex_);
      wake_.wait_for(lock, wait, [&] { return ready() || Stopped(); });
    }
    awaited_.store(count_);
  }
  // Finished first, then the pieces: all handed over before the end are seen.
  const bool finished = slot.finished.load() == index + 1;
  if (slot.begun.load() == index + 1) TakeStreamed(slot, pieces);
  if (finished) {
    TakeFinished(slot, pieces);
    done = true;
    head_.store(index + 1);
    if (placeWaiters_.load() > 0) {
      std::lock_guard lock(placeMutex_);
      place_.notify_all();
    }
  }
  for (const OutputPiece& piece : pieces) {
    if (!piece.inFile) held_.fetch_sub(static_cast<std::int64_t>(piece.bytes.size()));
  }
  return true;
}

bool RunHandOver::TakeRest(std::vector<OutputPiece>& pieces, std::uint64_t& index) {
  pieces.clear();
  const std::uint64_t taken = std::min(next_.load(), count_);
  std::uint64_t at = head_.load();
  while (at < taken && SlotOf(at).begun.load() != at + 1) ++at;
  if (at >= taken || at >= head_.load() + slots_.size()) return false;
  Slot& slot = SlotOf(at);
  TakeStreamed(slot, pieces);
  if (slot.finished.load() == at + 1) TakeFinished(slot, pieces);
  slot.begun.store(0);
  index = at;
  head_.store(at + 1);
  return true;
}

std::vector<std::uint64_t> RunHandOver::BegunAfterHead() const {
  std::vector<std::uint64_t> begun;
  const std::uint64_t taken = std::min(next_.load(), count_);
  const std::uint64_t head = head_.load();
  for (std::uint64_t at = head; at < taken && at < head + slots_.size(); ++at) {
    if (SlotOf(at).begun.load() == at + 1) begun.push_back(at);
  }
  return begun;
}

void RunHandOver::Stop() {
  stop_.request_stop();
  {
    std::lock_guard lock(wakeMutex_);
    wake_.notify_all();
  }
  std::lock_guard lock(placeMutex_);
  place_.notify_all();
}

}  // namespace grumbolt
