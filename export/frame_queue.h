// Frames written on a thread of their own while the caller composes the next ones: the
// caller turns each frame into its bytes and hands it over; at most two wait, so the
// writer finds the next one ready when it is done, and they are written one after the
// other in the order handed over. The first write that fails (returns false or throws)
// ends the writing: frames still waiting are dropped and nothing more is taken.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TFrameQueue {
public:
  // Runs on the queue's thread; false or an exception: the write failed.
  using TWrite = std::function<bool(int frame, const std::vector<uint8_t>& bytes)>;
  explicit TFrameQueue(TWrite write);
  // Writes what was handed over, unless a write failed, then ends the thread.
  ~TFrameQueue();
  TFrameQueue(const TFrameQueue&) = delete;
  TFrameQueue& operator=(const TFrameQueue&) = delete;

  // Waits for a free slot, then fill makes frame's bytes in it on the caller's thread.
  // False, and nothing handed over, once a write has failed.
  bool Hand(int frame, const std::function<void(std::vector<uint8_t>& bytes)>& fill);
  // Waits for every frame handed over to be written; the frame whose write failed, or -1.
  int Finish();
  // What the failed write threw, if it threw.
  std::exception_ptr Error() const { return error; }

private:
  static constexpr int kSlots = 2;
  struct TSlot {
    std::vector<uint8_t> bytes;
    int frame = -1;
  };
  bool Stopped() const { return failed >= 0; }
  void Work();

  TWrite write;
  std::mutex mutex;
  std::condition_variable changed;
  TSlot held[kSlots];
  int first = 0;    // the slot the writer takes next
  int waiting = 0;  // frames handed over and not yet written, from first on
  bool writing = false;
  int failed = -1;
  std::exception_ptr error;
  bool ending = false;
  std::thread thread;  // last: starts once the rest is made
};

// Frames first to last through a queue: compose(n) and then fill(n, bytes) on the caller's
// thread, write(n, bytes) on the queue's, so frame n is written while the next ones are
// composed. When a write fails with a later frame composed already, compose runs again for
// the failed frame, so that the caller ends on the frame the failure is about. Returns the
// failed frame, or -1; what its write threw is thrown then. What compose or fill throw goes
// on up, once the frames handed over are written.
int WriteFramesInOrder(int first, int last, const std::function<void(int frame)>& compose,
                       const std::function<void(int frame, std::vector<uint8_t>& bytes)>& fill,
                       const TFrameQueue::TWrite& write);
