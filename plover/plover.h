// The echo-list compiler's start: the command line and dispatch, and what the program tells of
// itself to its options. "COMPILE {raw file name} {short name}" prints the banner and runs the
// compile; the reader's commands "LOOKUP {short name} {tag}..." and "LIST {short name}" print no
// banner, only their answer.
#ifndef PLOVER_PLOVER_H_
#define PLOVER_PLOVER_H_

#include "toolkit/program_options.h"

namespace plover {

// The compiler's name, banner, help lines and option -o, and its run (ProgramFace::run).
const toolkit::ProgramFace& PloverFace();

}  // namespace plover

#endif  // PLOVER_PLOVER_H_
