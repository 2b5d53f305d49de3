/*
 * Wraps a file system so that tests can make chosen operations fail, be cut short or end the
 * simulated process. Counted operations, on the wrapper or on a FaultyFile it handed out, go
 * through Intercept, or InterceptRename for renames, which log the operation, check whether the
 * process has ended and then look for a fault. A non-zero result becomes an error Status without a
 * call to the base; zero lets the call through. The log and the ended state are shared by the file
 * system and its files, so one number sequence covers both.
 */
#include "test_support/platform/faulty_file_system.h"

#include <algorithm>

#include "platform/dos_name.h"
#include "platform/interrupt.h"

namespace platform {
namespace {

Status Injected(FileOp op, std::string_view name, int error_number) {
  return Status::FromErrno(FileOpName(op), name, error_number);
}

// A file that asks its file system before every operation whether to go ahead.
class FaultyFile : public File {
 public:
  FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> base) : fs_(fs), base_(std::move(base)) {}

  const std::string& name() const override { return base_->name(); }

  Status Read(void* buffer, std::size_t size, std::size_t* transferred) override {
    if (int e = fs_.Intercept(FileOp::kRead, name())) return Refused(FileOp::kRead, e, transferred);
    return base_->Read(buffer, size, transferred);
  }
  Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                std::size_t* transferred) override {
    // Counted as kRead like a sequential read, so one rule on kRead covers both.
    if (int e = fs_.Intercept(FileOp::kRead, name())) return Refused(FileOp::kRead, e, transferred);
    return base_->ReadAt(offset, buffer, size, transferred);
  }
  Status Write(const void* buffer, std::size_t size, std::size_t* transferred) override {
    // Stays false unless this write's number was given to ShortWrite. A refusal is decided first,
    // so a write that is set both to fail and to be short passes no bytes on.
    bool cut = false;
    if (int e = fs_.Intercept(FileOp::kWrite, name(), &cut)) {
      return Refused(FileOp::kWrite, e, transferred);
    }
    if (!cut) return base_->Write(buffer, size, transferred);
    // Integer division rounds down: of 5 bytes, 2 are passed on. The count in transferred is left
    // as the base set it for that half.
    return CutShort(base_->Write(buffer, size / 2, transferred));
  }
  Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                 std::size_t* transferred) override {
    bool cut = false;
    if (int e = fs_.Intercept(FileOp::kWrite, name(), &cut)) {
      return Refused(FileOp::kWrite, e, transferred);
    }
    if (!cut) return base_->WriteAt(offset, buffer, size, transferred);
    return CutShort(base_->WriteAt(offset, buffer, size / 2, transferred));
  }
  Status Size(std::uint64_t* size) override {
    if (int e = fs_.Intercept(FileOp::kSize, name())) return Injected(FileOp::kSize, name(), e);
    return base_->Size(size);
  }
  Status GetStamp(DosStamp* stamp) override {
    if (int e = fs_.Intercept(FileOp::kGetStamp, name())) {
      return Injected(FileOp::kGetStamp, name(), e);
    }
    return base_->GetStamp(stamp);
  }
  Status SetStamp(DosStamp stamp) override {
    if (int e = fs_.Intercept(FileOp::kSetStamp, name())) {
      return Injected(FileOp::kSetStamp, name(), e);
    }
    return base_->SetStamp(stamp);
  }
  Status GetIdentity(FileIdentity* identity) override { return base_->GetIdentity(identity); }
  // Only the first close is an operation; a failed one still leaves the file closed to the
  // program, and the base file is closed when this one goes away.
  Status Close() override {
    if (closed_) return Status::Ok();
    // Set before the fault check, so that a second call after a failed close returns Ok and takes
    // no operation number.
    closed_ = true;
    if (int e = fs_.Intercept(FileOp::kClose, name())) return Injected(FileOp::kClose, name(), e);
    return base_->Close();
  }

 private:
  // Zeroes the count, since the base is not called and the caller's variable may still hold the
  // result of an earlier transfer.
  Status Refused(FileOp op, int error_number, std::size_t* transferred) const {
    *transferred = 0;
    return Injected(op, name(), error_number);
  }
  // Turns a half that was written well into ENOSPC; when the base itself failed, its own error is
  // reported instead.
  Status CutShort(Status half) const {
    return half.ok() ? Injected(FileOp::kWrite, name(), ENOSPC) : half;
  }

  FaultyFileSystem& fs_;
  std::unique_ptr<File> base_;
  bool closed_ = false;
};

// Hands the program a faulty file on a base file that opened well.
Status Adopt(FaultyFileSystem& fs, Status opened, std::unique_ptr<File> base_file,
             std::unique_ptr<File>* file) {
  // On failure *file stays as the caller had it, just as when the fault comes before the base is
  // asked.
  if (opened.ok()) *file = std::make_unique<FaultyFile>(fs, std::move(base_file));
  return opened;
}

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& base) : base_(base) {}

FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::FailOperation(std::size_t number, int error_number) {
  // When a number is given twice, FaultFor takes the entry added first.
  failing_numbers_.emplace_back(number, error_number);
}

void FaultyFileSystem::FailEvery(FileOp op, std::string_view name, int error_number) {
  // Rules are tried in the order they were added, and the first match decides the errno value.
  rules_.push_back(Rule{op, std::string(name), error_number});
}

void FaultyFileSystem::ShortWrite(std::size_t number) { short_writes_.push_back(number); }

void FaultyFileSystem::InterruptAt(std::size_t number) { interrupt_at_ = number; }

void FaultyFileSystem::DieAt(std::size_t number) { die_at_ = number; }

void FaultyFileSystem::FinishInterrupt() {
  // The flag is set when the chosen operation is reached, so an interruption whose number the run
  // never got to has no effect here.
  if (interrupt_waiting_ && !ended_) End(true);
}

// An interruption runs the clean-up of the interrupt table; a death drops that clean-up instead,
// so the files stay as they are. Either way ended_ makes EndedBy refuse what follows.
void FaultyFileSystem::End(bool interrupted) {
  if (interrupted) {
    EraseAsInterrupted();
  } else {
    DropInterruptCleanup();
  }
  ended_ = true;
  interrupt_waiting_ = false;
}

// An interruption due at this operation first sets a flag, which is acted on in the same call if
// no hold stands, else at the first later operation that finds none. With InterruptAt(3) and a
// hold that goes between operations 5 and 6, operations 3 to 5 may still run and 6 ends the
// process.
bool FaultyFileSystem::EndedBy(std::size_t number) {
  if (ended_) return true;
  if (number == die_at_) End(false);
  if (number == interrupt_at_) interrupt_waiting_ = true;
  if (interrupt_waiting_ && !InterruptsHeld()) End(true);
  return ended_;
}

void FaultyFileSystem::Reset() {
  // The log's length is the operation counter, so clearing it makes the next operation number 1
  // again. The setting made by SkipSyncs is kept.
  log_.clear();
  failing_numbers_.clear();
  rules_.clear();
  short_writes_.clear();
  // Zero can mean none because operation numbers start at 1.
  interrupt_at_ = die_at_ = 0;
  interrupt_waiting_ = ended_ = false;
}

int FaultyFileSystem::FaultFor(std::size_t number, FileOp op, std::string_view name,
                               std::string_view other_name) const {
  // A fault set by number comes before the rules, so its errno value is the one reported when both
  // apply.
  for (const auto& [failing, error_number] : failing_numbers_) {
    if (failing == number) return error_number;
  }
  for (const Rule& rule : rules_) {
    if (rule.op != op) continue;
    if (rule.name.empty() || SameNameIgnoringCase(rule.name, name) ||
        (!other_name.empty() && SameNameIgnoringCase(rule.name, other_name))) {
      return rule.error_number;
    }
  }
  return 0;
}

int FaultyFileSystem::Intercept(FileOp op, std::string_view name, bool* short_write) {
  // The entry is logged before anything is decided, so refused operations use up a number too and
  // appear in the log.
  std::size_t number = log_.size() + 1;
  log_.push_back(FileOpRecord{number, op, std::string(name)});
  if (EndedBy(number)) return EIO;
  int error_number = FaultFor(number, op, name, "");
  // A short write is considered only when no other fault applies; on the other paths the caller's
  // flag is not touched.
  if (error_number == 0 && short_write != nullptr && op == FileOp::kWrite) {
    *short_write = std::find(short_writes_.begin(), short_writes_.end(), number) !=
                   short_writes_.end();
  }
  return error_number;
}

Status FaultyFileSystem::OpenRead(std::string_view name, std::unique_ptr<File>* file) {
  if (int e = Intercept(FileOp::kOpen, name)) return Injected(FileOp::kOpen, name, e);
  std::unique_ptr<File> base_file;
  Status opened = base_.OpenRead(name, &base_file);
  return Adopt(*this, opened, std::move(base_file), file);
}

Status FaultyFileSystem::Create(std::string_view name, std::unique_ptr<File>* file) {
  if (int e = Intercept(FileOp::kCreate, name)) return Injected(FileOp::kCreate, name, e);
  std::unique_ptr<File> base_file;
  Status created = base_.Create(name, &base_file);
  return Adopt(*this, created, std::move(base_file), file);
}

Status FaultyFileSystem::Erase(std::string_view name) {
  if (int e = Intercept(FileOp::kErase, name)) return Injected(FileOp::kErase, name, e);
  return base_.Erase(name);
}

// Takes the same steps as Intercept, but passes both names to FaultFor so that a rule can match
// the target.
int FaultyFileSystem::InterceptRename(std::string_view from, std::string_view to) {
  std::size_t number = log_.size() + 1;
  log_.push_back(FileOpRecord{number, FileOp::kRename, std::string(from)});
  if (EndedBy(number)) return EIO;
  return FaultFor(number, FileOp::kRename, from, to);
}

Status FaultyFileSystem::Rename(std::string_view from, std::string_view to) {
  if (int e = InterceptRename(from, to)) return Injected(FileOp::kRename, RenameText(from, to), e);
  return base_.Rename(from, to);
}

Status FaultyFileSystem::RenameOnto(std::string_view from, std::string_view host_name) {
  if (int e = InterceptRename(from, host_name)) {
    return Injected(FileOp::kRename, RenameText(from, host_name), e);
  }
  return base_.RenameOnto(from, host_name);
}

Status FaultyFileSystem::Sync(std::string_view name) {
  if (int e = Intercept(FileOp::kSync, name)) return Injected(FileOp::kSync, name, e);
  // Skipping comes after Intercept, so a skipped sync still has its number and can still fail.
  return skip_syncs_ ? Status::Ok() : base_.Sync(name);
}

EntryKind FaultyFileSystem::KindOf(std::string_view name) { return base_.KindOf(name); }

bool FaultyFileSystem::Exists(std::string_view pattern) {
  // The result has no room for an error, so a fault or an ended process shows as no match.
  if (Intercept(FileOp::kSearch, pattern) != 0) return false;
  return base_.Exists(pattern);
}

Status FaultyFileSystem::LockCurrentDirectory(std::unique_ptr<DirectoryLock>* lock) {
  if (int e = Intercept(FileOp::kLock, "")) return Injected(FileOp::kLock, "", e);
  return base_.LockCurrentDirectory(lock);
}

bool FaultyFileSystem::SameFile(std::string_view name, std::string_view other_name) {
  return base_.SameFile(name, other_name);
}

std::string FaultyFileSystem::ResolveName(std::string_view name) { return base_.ResolveName(name); }

std::string FaultyFileSystem::TemporaryName(std::string_view final_name) {
  return base_.TemporaryName(final_name);
}

// Forwarded without a number, so calling it does not shift the operations a test has chosen.
void FaultyFileSystem::MarkWorkFile(std::string_view name) { base_.MarkWorkFile(name); }

void FaultyFileSystem::KeepAfterInterrupt(std::string_view name) {
  base_.KeepAfterInterrupt(name);
}

}  // namespace platform
