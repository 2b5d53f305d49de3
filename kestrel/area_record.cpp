/*
 * Resets every field of the record one by one, so a field added to it needs resetting here.
 */
#include "kestrel/area_record.h"

namespace kestrel {

void ReleaseAreaRecord(AreaRecord& record) {
  record.board.Clear();
  record.path.Clear();
  record.options.clear();
  record.tag.Clear();
  ListRelease(record.nodes);
  record.unparsed.clear();
  record.description.clear();
  record.comment.Clear();
  record.no_nodes = false;
}

}  // namespace kestrel
