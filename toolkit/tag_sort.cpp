/*
 * Hands the caller's procedures and buffers to the sort engine with the tag record size and
 * TagOrder, returning its status unchanged.
 */
#include "toolkit/tag_sort.h"

#include "toolkit/sort_run_state.h"

namespace toolkit {

platform::Status SortTags(platform::FileSystem& fs, std::int32_t memory, const SortProcedure& input,
                          const SortProcedure& output, SortStats* stats,
                          SortBufferSource* buffers) {
  return SortRunInOrder(fs, memory, kTagRecordSize, input, TagOrder(), output, stats, buffers);
}

}  // namespace toolkit
