// Outputs that replace older files only when a run succeeds.
//
// Each output is written under a temporary name beside its final name. Commit resolves each final
// name once to its host name, moves the older file of that spelling aside to a backup name and
// renames the new one onto exactly that host name, so that other spellings of the name are never
// touched; if any rename fails, what was done is undone, so the older files stay byte for byte as
// they were, and the temporaries are erased. Once every output is in place the backups are erased;
// a failure there is returned too, with a reason that says the new output is in place and the file
// named holds the older one: the new outputs stay, whole and consistent, and the run that commits
// fails so that the left-over file is not passed over. Whatever is not committed is erased when the
// set goes away.
#ifndef PLATFORM_OUTPUT_SET_H_
#define PLATFORM_OUTPUT_SET_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class OutputSet {
 public:
  explicit OutputSet(FileSystem& fs) : fs_(fs) {}
  // Erases every temporary file that was not committed (failures are not reported here).
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Registers an output and returns the temporary name to write it under.
  std::string Add(std::string_view final_name);
  // Renames every temporary over its final name (keeping the host spelling of an older file).
  // On a failure the older files are restored and the failure is returned. Runs once: later calls
  // return the first result.
  Status Commit();
  // Erases the temporaries now (one never written is no failure); returns the first failure.
  Status Discard();

 private:
  struct Output {
    std::string final_name;
    std::string temporary_name;
  };
  // What Commit did for one output, so that it can be undone.
  struct Step {
    std::string host_final;  // the final name as it resolved, before anything moved
    std::string backup;      // where the older file was moved
    bool backed_up = false;
    bool placed = false;     // the new file is under host_final
  };

  Status PlaceAll(std::vector<Step>* steps);
  void Undo(const std::vector<Step>& steps);
  Status EraseBackups(const std::vector<Step>& steps);
  // Erases the temporaries that were not placed; a missing one is no failure.
  Status EraseTemporaries(const std::vector<Step>& steps);

  FileSystem& fs_;
  std::vector<Output> outputs_;
  bool finished_ = false;  // Commit or Discard has run: no temporary is left to erase
  Status outcome_;
};

}  // namespace platform

#endif  // PLATFORM_OUTPUT_SET_H_
