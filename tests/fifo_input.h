// Whole-program test support: a FIFO as a run's input, so that a test decides when the run's
// reading goes on.
#ifndef TESTS_FIFO_INPUT_H_
#define TESTS_FIFO_INPUT_H_

#include <string>

#include "tests/child.h"

namespace program_testing {

// Sleeps for 2 ms.
void Pause();

// The writing end of a FIFO that a run reads as its input.
class FifoInput {
 public:
  explicit FifoInput(std::string path);
  ~FifoInput();
  FifoInput(const FifoInput&) = delete;
  FifoInput& operator=(const FifoInput&) = delete;

  // Waits until a reader has the FIFO open and keeps a writing end open from then on, so that the
  // reader, and a later one, waits for Feed.
  bool WaitForReader(Child& child);
  // Writes the bytes once a reader has the FIFO open, and closes the writing end once a reader
  // has taken them all (a reader that closes without reading, as a run that only reads the file's
  // date does, leaves them to the next): the reader gets the bytes and then the end of the file.
  bool Feed(const std::string& bytes);
  // Writes the bytes and keeps the writing end open: the reader takes them and waits for more.
  bool Write(const std::string& bytes);
  // Lets an open for reading that comes after the end go through: it finds a writer for a moment
  // and then reads the end of the file.
  void ReleaseLaterOpens() const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace program_testing

#endif  // TESTS_FIFO_INPUT_H_
