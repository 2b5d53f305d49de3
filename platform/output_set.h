// Outputs that replace older files only when a run succeeds, as one set.
//
// Each output is written under a temporary name beside its final name. An output whose final name
// reaches anything but a regular file (a device, a FIFO, a socket, a directory, a symbolic link)
// is refused when it is added, and again at the commit: nothing is ever renamed onto such an
// entry. Commit resolves each final name once to its host name and, with interruptions held
// (interrupt.h), syncs the temporaries together (FileSystem::SyncFiles); a single output is then
// renamed onto its final name in one step, and nothing else is synced. Several outputs are
// committed through the run's commit journal (commit_journal.h), when the run keeps one and they
// lie in the current directory: the journal records the commit and is synced with the
// temporaries, and the directory after them, before the first rename; each older file moves aside
// to a backup name and the new one is renamed onto exactly its host name, so that other spellings
// are never touched; the directories are synced, the backups erased, and the journal goes. A
// rename that fails rolls the set back, so the older files stay byte for byte as they were, and a
// run that dies on the way leaves what the next run needs to settle the set. A backup that cannot
// be erased once every output is in place is a failure too, with a reason that says the new
// output is in place and the file named holds the older one. Whatever is not committed is erased
// when the set goes away.
#ifndef PLATFORM_OUTPUT_SET_H_
#define PLATFORM_OUTPUT_SET_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/file_system.h"

namespace platform {

class OutputSet {
 public:
  explicit OutputSet(FileSystem& fs) : fs_(fs) {}
  // Erases every temporary file that was not committed, and the journal (failures are not
  // reported here).
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Registers an output and sets *temporary_name to the name to write it under. A final name that
  // reaches an entry other than a regular file is refused ("create failed for NAME: ...") and
  // nothing is registered.
  Status Add(std::string_view final_name, std::string* temporary_name);
  // Writes the run's commit journal under `journal_name` in the current directory, which the
  // caller holds locked, listing the temporaries registered so far and `work_files`; call it
  // after the last Add and before any of them is created. The journal is erased by the commit or
  // the discard; an interrupted run erases it too.
  Status KeepJournal(std::string_view journal_name, const std::vector<std::string>& work_files);
  // Puts every new output in place, or none. On a failure the older files are restored and the
  // failure is returned, naming the final output. Runs once: later calls return the first result.
  Status Commit();
  // Erases the temporaries and the journal now (one never written is no failure); returns the
  // first failure.
  Status Discard();

  // The status with the name of an output's temporary replaced by the output's own name, as the
  // user knows it (its directory part as it resolved); any other status as it is.
  Status Named(const Status& status) const;

 private:
  struct Output {
    std::string final_name;
    std::string temporary_name;
  };

  Status Place();
  // Resolves and checks every final name.
  Status Prepare(std::vector<CommitStep>* steps);
  bool Journaled(const std::vector<CommitStep>& steps) const;
  // The renames of a set; a failure is settled (rolled back) before it is returned.
  Status RenameAll(const std::vector<CommitStep>& steps);
  Status SyncDirectories(const std::vector<CommitStep>& steps, bool journaled);
  Status EraseBackups(const std::vector<CommitStep>& steps);
  // Erases the temporaries that are still there and the journal; returns the first failure.
  Status EraseLeftovers();
  Status EraseJournal();

  FileSystem& fs_;
  std::vector<Output> outputs_;
  std::string journal_;  // the journal's name, once it is kept
  std::unique_ptr<File> journal_file_;  // open while the journal is kept
  bool finished_ = false;  // Commit or Discard has run: nothing is left to erase
  Status outcome_;
};

// The whole use of a set of one output: registers `final_name`, has write(temporary_name) write its
// bytes and commits. A failure, the write's own included, names the output by its own name and
// leaves the older file as it was.
template <typename Write>
Status WriteOneOutput(FileSystem& fs, std::string_view final_name, Write write) {
  OutputSet outputs(fs);
  std::string temporary;
  Status status = outputs.Add(final_name, &temporary);
  if (status.ok()) status = write(temporary);
  return outputs.Named(status.ok() ? outputs.Commit() : status);
}

}  // namespace platform

#endif  // PLATFORM_OUTPUT_SET_H_
