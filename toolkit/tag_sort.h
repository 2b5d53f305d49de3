// The programs' sort: tag records (76 bytes) in the tag order, which is compiled into the sort
// engine's quicksort with the record's size, so that its comparisons and copies are inlined.
// It sorts as SortRun with TagLess does: the same comparisons, exchanges and pages.
#ifndef TOOLKIT_TAG_SORT_H_
#define TOOLKIT_TAG_SORT_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/status.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_record.h"

namespace toolkit {

// The tag order as an order of the sort engine (sort_engine.h).
struct TagOrder {
  static constexpr std::size_t kItemSize = kTagRecordSize;
  class Pivot : public TagPivot {
   public:
    Pivot(const TagOrder&, const void* pivot) : TagPivot(pivot) {}
  };
};

// SortRun of tag records in the tag order.
platform::Status SortTags(platform::FileSystem& fs, std::int32_t memory, const SortProcedure& input,
                          const SortProcedure& output, SortStats* stats = nullptr,
                          SortBufferSource* buffers = nullptr);

}  // namespace toolkit

#endif  // TOOLKIT_TAG_SORT_H_
