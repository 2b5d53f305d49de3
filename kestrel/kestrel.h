// The areas-file indexer's start: banner, command line "INDEX {Mail Processor} {Areas file name}"
// and dispatch to the index run, or to the show run for "SHOW ..." (no banner); and what the
// program tells of itself to its options.
#ifndef KESTREL_KESTREL_H_
#define KESTREL_KESTREL_H_

#include "toolkit/program_options.h"

namespace kestrel {

// The indexer's name, banner and help lines, its own options (INDEX's -o, SHOW's --node, --zone
// and --json) and its run (ProgramFace::run).
const toolkit::ProgramFace& KestrelFace();

}  // namespace kestrel

#endif  // KESTREL_KESTREL_H_
