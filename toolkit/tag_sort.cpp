#include "toolkit/tag_sort.h"

#include "toolkit/sort_run_state.h"

namespace toolkit {

std::int16_t SortTags(platform::FileSystem& fs, std::int32_t memory, const SortProcedure& input,
                      const SortProcedure& output, platform::Status* status, SortStats* stats) {
  return SortRunInOrder(fs, memory, kTagRecordSize, input, TagOrder(), output, status, stats);
}

}  // namespace toolkit
