/*
 * Passes frames through a ring of reusable slots shared by the calling thread, one writer thread
 * and optional encoder threads. Hand fills the slot after the waiting ones, an encoder takes it
 * from made to ready, and Work writes the slot at first and then frees it. One mutex guards the
 * indices, the counts and the states of slots handed over, and one condition variable announces
 * their changes, while fill, encode and write run unlocked. Once failed is set, the waits end and
 * the threads leave.
 */
#include "export/frame_queue.h"

#include <algorithm>
#include <utility>

namespace {

// Two slots keep one writer busy; with encoders, two for each keep them all busy while
// the writer takes the frames in order.
size_t SlotCount(bool encoded, int encoders) { return encoded ? size_t(std::max(1, encoders)) * 2 + 1 : 2; }

}  // namespace

TFrameQueue::TFrameQueue(TWrite w, TEncode e, int encoderCount)
    : write(std::move(w)), encode(std::move(e)), held(SlotCount(bool(encode), encoderCount)),
      thread([this] { Work(); }) {
  if (encode)
    for (int i = 0; i < std::max(1, encoderCount); ++i) encoders.emplace_back([this] { Encode(); });
}

TFrameQueue::~TFrameQueue() {
  {
    const std::lock_guard lock(mutex);
    ending = true;
  }
  changed.notify_all();
  // The writer is joined first: it may still wait for encoders to make the last slots ready, and
  // they stay until no made slot is left.
  thread.join();
  for (std::thread& encoder : encoders) encoder.join();
}

bool TFrameQueue::Hand(int frame, const std::function<void(std::vector<uint8_t>&)>& fill) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return waiting < held.size() || Stopped(); });
  if (Stopped()) return false;
  // The writer and the encoders read only the slots handed over: this one is the caller's
  // until then, and stays the next free one whatever they finish meanwhile.
  TSlot& slot = held[(first + waiting) % held.size()];
  // With 5 slots, first 3 and waiting 2 give slot 0. If fill throws, waiting has not grown, so the
  // slot is still free.
  lock.unlock();
  fill(slot.bytes);
  slot.frame = frame;
  slot.state = encode ? TState::made : TState::ready;
  slot.thrown = nullptr;
  lock.lock();
  ++waiting;
  lock.unlock();
  changed.notify_all();
  return true;
}

int TFrameQueue::Finish() {
  std::unique_lock lock(mutex);
  // After a failure the dropped frames no longer count, but a write or an encoding under way is
  // still waited for.
  changed.wait(lock, [this] { return (waiting == 0 || Stopped()) && !writing && encoding == 0; });
  return failed;
}

TFrameQueue::TSlot* TFrameQueue::NextToEncode() {
  for (size_t i = 0; i < waiting; ++i) {
    TSlot& slot = held[(first + i) % held.size()];
    if (slot.state == TState::made) return &slot;
  }
  return nullptr;
}

void TFrameQueue::Encode() {
  std::unique_lock lock(mutex);
  for (;;) {
    TSlot* slot = nullptr;
    // The search for a made slot comes before ending, so frames already handed over are still
    // encoded during destruction.
    changed.wait(lock, [&] { return Stopped() || (slot = NextToEncode()) != nullptr || ending; });
    if (Stopped() || !slot) return;
    slot->state = TState::encoding;
    ++encoding;
    lock.unlock();
    try {
      encode(slot->frame, slot->bytes, slot->encoded);
    } catch (...) {
      slot->thrown = std::current_exception();
    }
    lock.lock();
    // Ready even when encode threw: the writer has to reach this slot to report the failure in
    // frame order.
    slot->state = TState::ready;
    --encoding;
    changed.notify_all();
  }
}

void TFrameQueue::Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [this] {
      return (waiting > 0 && held[first].state == TState::ready) || (waiting == 0 && ending) || Stopped();
    });
    if (waiting == 0 || Stopped()) return;
    // The slot still counts as waiting during the unlocked write, so Hand cannot refill it.
    const TSlot& slot = held[first];
    writing = true;
    lock.unlock();
    bool written = false;
    std::exception_ptr thrown = slot.thrown;  // a frame that failed to encode is not written
    if (!thrown) {
      try {
        written = write(slot.frame, encode ? slot.encoded : slot.bytes);
      } catch (...) {
        thrown = std::current_exception();
      }
    }
    lock.lock();
    writing = false;
    if (!written) {
      failed = slot.frame;
      error = thrown;
      waiting = 0;  // nothing after a failed frame is written
    } else {
      first = (first + 1) % held.size();
      --waiting;
    }
    changed.notify_all();
  }
}

int WriteFramesInOrder(int first, int last, const std::function<void(int)>& compose,
                       const std::function<void(int, std::vector<uint8_t>&)>& fill, const TFrameQueue::TEncode& encode,
                       const TFrameQueue::TWrite& write) {
  int failed = -1;
  std::exception_ptr error;
  {
    // hardware_concurrency may return 0; the queue then still starts one encoder, with 3 slots. 8
    // cores give 17.
    TFrameQueue queue(write, encode, encode ? int(std::thread::hardware_concurrency()) : 0);
    int composed = -1;
    for (int n = first; n <= last; ++n) {
      compose(composed = n);
      if (!queue.Hand(n, [&](std::vector<uint8_t>& bytes) { fill(n, bytes); })) break;
    }
    failed = queue.Finish();
    // Error takes no lock, so it is read only after Finish has seen the writer done.
    error = queue.Error();
    if (failed >= 0 && composed != failed) compose(failed);
  }
  // Rethrown outside the block, once the queue's destructor has joined its threads.
  if (error) std::rethrow_exception(error);
  return failed;
}

int WriteFramesInOrder(int first, int last, const std::function<void(int)>& compose,
                       const std::function<void(int, std::vector<uint8_t>&)>& fill, const TFrameQueue::TWrite& write) {
  return WriteFramesInOrder(first, last, compose, fill, {}, write);
}
