// FaultyFileSystem: a file system that forwards to another and breaks what a test asks it to.
//
// Every operation that passes through it, on the file system or on a file it opened, is counted and
// logged in order. A test can fail one operation by its number, every operation of one kind
// (optionally on one file), or make a write short as a full disk does. A failed operation does not
// reach the wrapped file system and reports the chosen errno reason. Questions about names
// (SameFile, ResolveName, KindOf, TemporaryName) and a file's identity pass through uncounted and
// never fail. A rename (either kind) is an operation on both of its files: a rule with a name fails
// it when either name matches.
//
// It also stands in for the end of a process at an operation: an interruption there (the
// handler of interrupt.h erases what its table holds, waiting while an InterruptHold stands) or a
// death without a handler (a kill -9, a power cut). From then on no operation reaches the wrapped
// file system, so what is left is what the process would leave. The files it hands out refer to
// it and must not outlive it.
#ifndef TEST_SUPPORT_PLATFORM_FAULTY_FILE_SYSTEM_H_
#define TEST_SUPPORT_PLATFORM_FAULTY_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_op.h"
#include "platform/file_system.h"

namespace platform {

struct FileOpRecord {
  std::size_t number;  // 1-based, in the order the operations were asked for
  FileOp op;
  std::string name;    // the file's name as the program spelled it (for a rename, the source)
};

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base);
  ~FaultyFileSystem() override;

  // Fails the operation with this number.
  void FailOperation(std::size_t number, int error_number = EIO);
  // Fails every operation of this kind; with a name, only those on that file (letter case ignored).
  void FailEvery(FileOp op, std::string_view name = "", int error_number = EIO);
  // Makes the write with this operation number short: half of its bytes reach the file, then the
  // write fails with ENOSPC.
  void ShortWrite(std::size_t number);
  // The process is interrupted at the operation with this number, before it runs: at once, or,
  // while an InterruptHold stands, at the first operation after the last hold has gone (or at
  // FinishInterrupt).
  void InterruptAt(std::size_t number);
  // The process dies at the operation with this number, before it runs, with no clean-up at all.
  void DieAt(std::size_t number);
  // An interruption still waiting for its hold to go is handled now (the run is over).
  void FinishInterrupt();
  // True once the process has ended by InterruptAt or DieAt.
  bool ended() const { return ended_; }
  // Syncs are counted and may fail, but the wrapped file system is not asked for them: what a
  // test checks does not depend on a disk's durability, and a sync costs milliseconds.
  void SkipSyncs() { skip_syncs_ = true; }
  // Drops every fault and clears the log and the count.
  void Reset();

  const std::vector<FileOpRecord>& log() const { return log_; }

  Status OpenRead(std::string_view name, std::unique_ptr<File>* file) override;
  Status Create(std::string_view name, std::unique_ptr<File>* file) override;
  Status Erase(std::string_view name) override;
  Status Rename(std::string_view from, std::string_view to) override;
  Status RenameOnto(std::string_view from, std::string_view host_name) override;
  Status Sync(std::string_view name) override;
  EntryKind KindOf(std::string_view name) override;
  bool Exists(std::string_view pattern) override;
  Status LockCurrentDirectory(std::unique_ptr<DirectoryLock>* lock) override;
  bool SameFile(std::string_view name, std::string_view other_name) override;
  std::string ResolveName(std::string_view name) override;
  std::string TemporaryName(std::string_view final_name) override;
  void MarkWorkFile(std::string_view name) override;
  void KeepAfterInterrupt(std::string_view name) override;

  // Used by the files it hands out: logs the operation and says whether it is to fail, and with
  // which errno value (0: go ahead). *short_write is set for a write that is to be cut short.
  int Intercept(FileOp op, std::string_view name, bool* short_write = nullptr);

 private:
  // Logs a rename and says whether it is to fail, and with which errno value (0: go ahead).
  int InterceptRename(std::string_view from, std::string_view to);
  // The errno value the operation with this number fails with (0: none); `other_name` is a
  // rename's target.
  int FaultFor(std::size_t number, FileOp op, std::string_view name,
               std::string_view other_name) const;
  // True when the process has ended by the operation with this number (or before it).
  bool EndedBy(std::size_t number);
  void End(bool interrupted);

  struct Rule {
    FileOp op;
    std::string name;
    int error_number;
  };

  FileSystem& base_;
  std::vector<FileOpRecord> log_;
  std::vector<std::pair<std::size_t, int>> failing_numbers_;
  std::vector<Rule> rules_;
  std::vector<std::size_t> short_writes_;
  std::size_t interrupt_at_ = 0;  // 0: none
  std::size_t die_at_ = 0;
  bool interrupt_waiting_ = false;
  bool ended_ = false;
  bool skip_syncs_ = false;
};

}  // namespace platform

#endif  // TEST_SUPPORT_PLATFORM_FAULTY_FILE_SYSTEM_H_
