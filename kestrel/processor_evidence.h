// The evidence that a file is a processor's, and what it decides: whether a run's processor is the
// wrong one for its file, and which processor AUTO picks.
//
// A config (SQUISH_10, HUSKY) shows itself by its keyword lines; an areas file of the AREAS.BBS
// family (QMAIL, QECHO, ZMAILH_125) or of JMail by its areas with links, since those grammars read
// an area from nearly any line. Only positive evidence refuses a run, and the lines that the run's
// own processor reads as comments are none. A survey reads the file once with each processor that
// AUTO weighs (SQUISH_10, HUSKY, QMAIL, QECHO, ZMAILH_125), and with the run's own; it is made
// only where a run's own reading leaves the question open: a config run that found no area, or an
// areas-file run whose lines held a keyword line. A failure names the processors that do read the
// file, with the areas each finds, and the command that AUTO would run.
#ifndef KESTREL_PROCESSOR_EVIDENCE_H_
#define KESTREL_PROCESSOR_EVIDENCE_H_

#include <string_view>

#include "kestrel/area_source.h"
#include "kestrel/processors.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace kestrel {

// The file to weigh, and how its processors read it.
struct EvidenceInput {
  platform::FileSystem& fs;
  std::string_view file;  // as typed, for the host and for the command a failure names
  platform::EnvironmentLookup environment = nullptr;
  OpenGuard guard = nullptr;  // asked before HUSKY opens an include
  // The run's command word, which a failure names: "index failed for FILE: ...; ...: kestrel index
  // squish_10 FILE".
  std::string_view command = "index";
};

// Ok when nothing shows that the file is another processor's than `processor` (not AUTO), whose
// own reading found `areas` areas and noted `notes`. Else a failure of the kind kDamaged,
// "index failed for FILE: ..." (of the input's command), that says why and names the processors that read the file; or the
// failure of a reading of the survey (a host failure).
platform::Status CheckProcessor(const EvidenceInput& input, const NamedProcessor& processor,
                                long areas, const LineNotes& notes);

// AUTO's pick: HUSKY for a file with a statement that only fidoconfig has; else, with keyword
// lines, SQUISH_10 where it and HUSKY read the same tags; else, with areas with links, QMAIL where
// QMAIL, QECHO and ZMAILH_125 read the same tags; else, where no processor reads an area, QMAIL
// (the empty key file). Every other file is refused with a failure that names the processors
// weighed and the areas each finds. Never JMail.
platform::Status PickProcessor(const EvidenceInput& input, NamedProcessor* picked);

}  // namespace kestrel

#endif  // KESTREL_PROCESSOR_EVIDENCE_H_
