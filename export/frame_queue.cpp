#include "export/frame_queue.h"

#include <utility>

TFrameQueue::TFrameQueue(TWrite w) : write(std::move(w)), thread([this] { Work(); }) {}

TFrameQueue::~TFrameQueue() {
  {
    const std::lock_guard lock(mutex);
    ending = true;
  }
  changed.notify_all();
  thread.join();
}

bool TFrameQueue::Hand(int frame, const std::function<void(std::vector<uint8_t>&)>& fill) {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return waiting < kSlots || Stopped(); });
  if (Stopped()) return false;
  // The writer reads only the slots handed over: this one is the caller's until then, and
  // stays the next free one whatever the writer finishes meanwhile.
  TSlot& slot = held[(first + waiting) % kSlots];
  lock.unlock();
  fill(slot.bytes);
  slot.frame = frame;
  lock.lock();
  ++waiting;
  lock.unlock();
  changed.notify_all();
  return true;
}

int TFrameQueue::Finish() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return (waiting == 0 || Stopped()) && !writing; });
  return failed;
}

void TFrameQueue::Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return waiting > 0 || ending; });
    if (waiting == 0 || Stopped()) return;
    const TSlot& slot = held[first];
    writing = true;
    lock.unlock();
    bool written = false;
    std::exception_ptr thrown;
    try {
      written = write(slot.frame, slot.bytes);
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    writing = false;
    if (!written) {
      failed = slot.frame;
      error = thrown;
      waiting = 0;  // nothing after a failed frame is written
    } else {
      first = (first + 1) % kSlots;
      --waiting;
    }
    changed.notify_all();
  }
}

int WriteFramesInOrder(int first, int last, const std::function<void(int)>& compose,
                       const std::function<void(int, std::vector<uint8_t>&)>& fill, const TFrameQueue::TWrite& write) {
  int failed = -1;
  std::exception_ptr error;
  {
    TFrameQueue queue(write);
    int composed = -1;
    for (int n = first; n <= last; ++n) {
      compose(composed = n);
      if (!queue.Hand(n, [&](std::vector<uint8_t>& bytes) { fill(n, bytes); })) break;
    }
    failed = queue.Finish();
    error = queue.Error();
    if (failed >= 0 && composed != failed) compose(failed);
  }
  if (error) std::rethrow_exception(error);
  return failed;
}
