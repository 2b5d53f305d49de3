#include "kestrel/area_record.h"

namespace kestrel {

void ReleaseAreaRecord(AreaRecord& record) {
  record.board.Clear();
  record.path.Clear();
  record.options.Clear();
  record.tag.Clear();
  ListRelease(record.nodes);
  record.no_nodes = false;
}

}  // namespace kestrel
