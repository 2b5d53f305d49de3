// The commit journal: what a run that dies leaves in its directory for the next run to put right.
//
// A run that holds the lock on its current directory writes the journal there, under one fixed
// name, before it creates any temporary output or work file, and lists them: a run that dies before
// its commit leaves only files that the next run erases. A commit of several outputs then appends a
// commit section: each output's final name, its temporary, the backup name its older file moves to
// and whether it had one, and an end line. The journal is synced before the first rename and erased
// once every new output is in place and every backup is gone. Whatever the moment a run dies,
// RepairOutputs, called by the next run that holds the lock, settles the set: without a whole
// commit section nothing was renamed, and the listed files are erased; with one, while a temporary
// of the commit is still there the commit is rolled back (every older file back under its name, a
// new file that had none erased), and once every temporary is gone every new output was in place,
// so only the backups left are erased. Either way the set is every older output or every new one,
// and nothing stays under a temporary name.
//
// A journal is the directory's, not a program's: the same format serves both programs, and a run
// of either repairs what a run of the other left. Only entries of the current directory (names
// without a directory part) are acted on, and elsewhere only the erasing of a temporary output
// (a name of the form TemporaryName gives): the journal is trusted as far as the directory is.
#ifndef PLATFORM_COMMIT_JOURNAL_H_
#define PLATFORM_COMMIT_JOURNAL_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace platform {

inline constexpr char kCommitJournalName[] = "FTNRUN.JNL";

// One output of a commit, by the names the file system takes.
struct CommitStep {
  std::string final_name;  // as it resolved before anything moved
  std::string temporary;   // the new file
  std::string backup;      // where the older file moves
  bool had_older = false;
};

struct JournalRecord {
  std::vector<std::string> files;  // temporaries and work files that a dead run leaves
  std::vector<CommitStep> steps;   // a commit that may have begun renaming
  bool committing = false;         // the commit section is whole
};

// True for an entry of the current directory: a name without a directory part.
bool InCurrentDirectory(std::string_view name);
// The length of the name's ".<pid>-<n>.TMP" ending, as host file systems make temporary names
// beside an output's name; 0 when it has none.
std::size_t TemporarySuffixLength(std::string_view name);

// The journal's bytes; a commit section is added when `committing` is set.
std::string JournalText(const JournalRecord& record);
// What a journal's bytes record; a torn or foreign tail is left out, and a commit section
// without its end line does not count.
JournalRecord ParseJournal(std::string_view text);

// Creates the journal under `journal_name`, replacing an older one, listing `files`; *journal is
// left open for RecordCommit.
Status StartJournal(FileSystem& fs, std::string_view journal_name,
                    const std::vector<std::string>& files, std::unique_ptr<File>* journal);
// Appends the commit section to the open journal, then syncs the journal together with every
// step's temporary (FileSystem::SyncFiles) and then the current directory, so that the new files
// and the record of the commit are on the disk before the first rename.
Status RecordCommit(FileSystem& fs, std::string_view journal_name, File& journal,
                    const std::vector<CommitStep>& steps);
// The temporaries of the steps, for one SyncFiles.
std::vector<std::string> TemporariesOf(const std::vector<CommitStep>& steps);

// Puts a commit that stopped part way into one state: rolled back while a temporary of it is still
// there, else finished by erasing the backups. Returns the first failure; the steps are then as
// far as they got, and settling again goes on from there.
Status SettleCommit(FileSystem& fs, const std::vector<CommitStep>& steps);

// Reads the journal left in the current directory, if any, settles its commit, erases the files
// it lists and then the journal. A failure to settle is returned and keeps the journal, so that
// the next run tries again; the listed files are erased as far as they can be.
Status RepairOutputs(FileSystem& fs, std::string_view journal_name = kCommitJournalName);

}  // namespace platform

#endif  // PLATFORM_COMMIT_JOURNAL_H_
