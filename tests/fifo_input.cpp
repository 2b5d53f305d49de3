/*
 * Makes a FIFO and writes to it through one non-blocking descriptor, fd_, in polling loops.
 * WaitForReader must succeed first, since it opens fd_; Write may then run repeatedly, and Feed
 * ends the input by closing fd_.
 */
#include "tests/fifo_input.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace program_testing {

namespace {
constexpr int kTriesPerFeed = 15000;  // 30 seconds in steps of 2 ms
}  // namespace

void Pause() {
  timespec step{0, 2 * 1000 * 1000};
  nanosleep(&step, nullptr);
}

FifoInput::FifoInput(std::string path) : path_(std::move(path)) {
  EXPECT_EQ(mkfifo(path_.c_str(), 0644), 0) << errno;
  signal(SIGPIPE, SIG_IGN);  // a write while no reader has the FIFO open fails with EPIPE
}

FifoInput::~FifoInput() {
  if (fd_ >= 0) close(fd_);
}

bool FifoInput::WaitForReader(Child& child) {
  while (child.running() && !child.PastTimeLimit()) {
    // With no reader, a non-blocking open for writing fails at once, so the loop can notice a
    // child that has ended or overrun.
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd_ >= 0) return true;
    Pause();
  }
  return false;
}

bool FifoInput::Feed(const std::string& bytes) {
  std::size_t done = 0;
  int unread = 0;
  for (int tries = 0; tries < kTriesPerFeed; ++tries) {
    if (done < bytes.size()) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      // No reader just now (EPIPE), a full FIFO (EAGAIN) and an interrupted call are retried until
      // the tries run out.
      if (n < 0 && errno != EPIPE && errno != EAGAIN && errno != EINTR) break;
    }
    // Unread bytes are lost once no end is open, so fd_ stays open until FIONREAD counts 0.
    if (done == bytes.size() && (ioctl(fd_, FIONREAD, &unread) != 0 || unread == 0)) break;
    Pause();
  }
  close(fd_);
  fd_ = -1;
  return done == bytes.size();
}

bool FifoInput::Write(const std::string& bytes) {
  std::size_t done = 0;
  for (int tries = 0; tries < kTriesPerFeed && done < bytes.size(); ++tries) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    if (n < 0 && errno != EPIPE && errno != EAGAIN && errno != EINTR) break;
    if (done < bytes.size()) Pause();
  }
  return done == bytes.size();
}

void FifoInput::ReleaseLaterOpens() const {
  int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
}

}  // namespace program_testing
