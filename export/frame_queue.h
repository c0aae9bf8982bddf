// Frames written on a thread of their own while the caller composes the next ones: the
// caller turns each frame into its bytes and hands it over, and they are written one after
// the other in the order handed over. With an encoder stage, a pool of threads first makes
// each frame's bytes into what is written (a PNG), several frames at once; the writer still
// takes them in order. At most a few frames per thread wait, so memory does not grow with
// the film. The first frame, in order, whose encoding or write fails (returns false or
// throws) ends the writing: frames still waiting are dropped and nothing more is taken.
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
  // Runs on an encoder thread, beside the other encoders: made makes encoded from the bytes
  // handed over; an exception: the frame failed. Touches nothing but its frame.
  using TEncode = std::function<void(int frame, const std::vector<uint8_t>& made, std::vector<uint8_t>& encoded)>;
  explicit TFrameQueue(TWrite write, TEncode encode = {}, int encoders = 0);
  // Writes what was handed over, unless a write failed, then ends the threads.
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
  enum class TState { made, encoding, ready };
  struct TSlot {
    std::vector<uint8_t> bytes, encoded;
    int frame = -1;
    TState state = TState::made;
    std::exception_ptr thrown;  // by its encoding
  };
  bool Stopped() const { return failed >= 0; }
  TSlot* NextToEncode();
  void Encode();
  void Work();

  TWrite write;
  TEncode encode;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<TSlot> held;
  size_t first = 0;    // the slot the writer takes next
  size_t waiting = 0;  // frames handed over and not yet written, from first on
  bool writing = false;
  int encoding = 0;  // encoder threads at work on a frame
  int failed = -1;
  std::exception_ptr error;
  bool ending = false;
  std::vector<std::thread> encoders;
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
// The same with encode(n, bytes, encoded) between fill and write, on as many threads as
// the machine has cores: write is handed the encoded bytes, still in order.
int WriteFramesInOrder(int first, int last, const std::function<void(int frame)>& compose,
                       const std::function<void(int frame, std::vector<uint8_t>& bytes)>& fill,
                       const TFrameQueue::TEncode& encode, const TFrameQueue::TWrite& write);
