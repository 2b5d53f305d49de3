// The key-file run: the pipeline both programs share, from the locked current directory to the
// committed key file.
//
// A KeyFileRun owns the directory lock, the input guard, the set of outputs and their commit, the
// sort, the balancing step, the tag search tree with its rating, and every clean-up of the work
// files. A program drives it as the list of its stages and hands it only what is its own: the
// input procedure of the sort, its extra outputs and their writing, its stage lines and its
// counters. Each stage that can fail returns its failure, which the program reports once
// (failure_report.h) when its run ends.
//
// Invariants: the lock is taken before any file is touched and is released only after the outputs
// that were not committed are erased; the sorted tags the output procedure wrote to BALANCE.WRK are
// kept in memory, so the balancing step and the tree take them from there and read nothing back.
#ifndef TOOLKIT_KEY_FILE_RUN_H_
#define TOOLKIT_KEY_FILE_RUN_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/output_set.h"
#include "platform/status.h"
#include "toolkit/input_guard.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_tree.h"

namespace toolkit {

// What a program's sort stage brings to the run.
struct SortStage {
  // Hands every tag to the engine and prints the program's lines while it does. A failure is
  // returned; the run then ends the sort with it (SortAbort).
  std::function<platform::Status(SortEngine&)> input;
  // Prints the program's lines as the sorted tags start to come back.
  std::function<void()> announce_output;
  // A work file of the program's own that a failed input leaves behind (erased, best effort).
  const char* input_work_file = nullptr;
};

class KeyFileRun {
 public:
  KeyFileRun(platform::Console& console, platform::FileSystem& fs, std::int32_t sort_memory)
      : console_(console), fs_(fs), sort_memory_(sort_memory), outputs_(fs) {}
  KeyFileRun(const KeyFileRun&) = delete;
  KeyFileRun& operator=(const KeyFileRun&) = delete;

  // Ok when a directory search finds the input; else a not-found failure of the search.
  platform::Status FindInput(std::string_view input_name);
  // Takes the exclusive lock on the current directory for the rest of the run.
  platform::Status Lock();
  // Refuses an input that is one of the program's own files or one of the shared work files.
  platform::Status GuardInput(std::string_view input_name, std::string_view input_kind,
                              std::initializer_list<RunFile> own_files);
  // Registers the key file (first) and the program's other outputs; each returns the temporary
  // name to write the output under.
  const std::string& AddKeyFile(std::string_view final_name);
  std::string AddOutput(std::string_view final_name) { return outputs_.Add(final_name); }

  // The sort: the program's input, then the sorted tags to BALANCE.WRK and kept in memory. Returns
  // the sort's result (SortRun); a failure of the program's input has its work file erased.
  platform::Status Sort(const SortStage& stage);
  // Gives the sorted tags the storage of a list the program is done with (its tags are dropped),
  // so that memory the host has already handed out is not asked for a second time.
  void ReuseForSortedTags(TagList&& spent) {
    sorted_tags_ = std::move(spent);
    sorted_tags_.Clear();
  }
  // "  -- Balancing sorted data": the key file written median-first from the sorted tags.
  platform::Status Balance();
  // Sets the tree up with data areas of `data_size` bytes and inserts the key file's lines in file
  // order, calling loaded(line, data) with each one's data area; the sorted tags are then released.
  template <typename Loaded>
  void LoadTree(std::int16_t data_size, Loaded loaded);
  TagTree& tree() { return tree_; }
  // Prints the label, the tree's efficiency rating and "%" on a line; returns the rating.
  std::int16_t PrintRating(std::string_view label);
  // Clears the tree, puts the outputs in place and prints "Finished sucessfully".
  platform::Status Finish();

 private:
  // Work files are cleared away on the failures the sort engine does not account for.
  void EraseWorkFile(const char* name) { (void)fs_.Erase(name); }  // best effort

  platform::Console& console_;
  platform::FileSystem& fs_;
  const std::int32_t sort_memory_;
  std::unique_ptr<platform::DirectoryLock> lock_;  // outlives the outputs' clean-up
  platform::OutputSet outputs_;
  std::string key_file_;  // the temporary name the key file is written under
  TagList sorted_tags_;   // what the sort's output procedure wrote to BALANCE.WRK
  TagTree tree_;
};

template <typename Loaded>
void KeyFileRun::LoadTree(std::int16_t data_size, Loaded loaded) {
  TreeInit(tree_, data_size);
  ForEachKeyFileLine(sorted_tags_,
                     [&](std::string_view line) { loaded(line, TreeInsert(tree_, line)); });
  sorted_tags_ = TagList();
}

}  // namespace toolkit

#endif  // TOOLKIT_KEY_FILE_RUN_H_
