/*
 * Locates and reads the folder of real files, and holds the table of what each should give.
 * RealDataDir looks at the environment on each call; ManifestFiles reads the manifest there
 * through ReadHostFile, and RealDataPresent judges the folder by that list. RealFiles needs no
 * disk, so its table is there even when the folder is not; a test therefore asks RealDataPresent
 * before it opens the files named in the table.
 */
#include "tests/real_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace program_testing {
namespace {

// Areas files are read as their boards or paths suggest: QECHO for "board tag nodes", QMAIL for
// "path tag nodes", ZMAILH_125 for numbered Hudson boards; every Squish file as SQUISH_10 and
// every fidoconfig as HUSKY, which counts its EchoArea lines as the tosser reads them (comments,
// conditionals and includes taken into account).
const RealFileCase kRealFiles[] = {
    {"fidogate_vsu_areas.bbs", kKestrel, "QMAIL", 1537,
     "two -d descriptions hold a stray CR, which reads as a blank in a file with LF line ends "
     "(it ended a line and made an area of the rest, 1,539 in all)"},
    {"fidogate_vsu_fareas.bbs", kKestrel, "QECHO", 17, ""},
    {"fidogate_morannon_areas", kPlover, "", 326,
     "the 81 '#' lines are comments (they read as echoes before, 407 in all)"},
    {"fidogate_orodruin_areas.bbs", kKestrel, "QECHO", 4, ""},
    {"fidogate_point_areas.bbs", kKestrel, "QECHO", 2, ""},
    {"fidonode_fmail_areas.bbs", kKestrel, "QMAIL", 2, ""},
    {"fsxnet_2021-05.na", kPlover, "", 26, ""},
    {"fsxnet_2025.na", kPlover, "", 13, ""},
    {"fsxnet_2021-02.na", kPlover, "", 15, ""},
    {"fsx_file.na", kPlover, "", 10,
     "FILEBONE list: its 10 'Area TAG 0 !' records give FSX_NODE to FSX_TEXT, and its 11 ';' "
     "banner lines are comments (21 echoes before, every record's tag AREA)"},
    {"vision3_fidonet.na", kPlover, "", 197, ""},
    {"partoss_squish.cfg", kKestrel, "SQUISH_10", 59, ""},
    {"fidogate_morannon_areas.bbs", kKestrel, "QECHO", 2579, ""},
    {"fidogate_morannon_fareas.bbs", kKestrel, "QECHO", 1, ""},
    {"fidogate_test_cf_areas.bbs", kKestrel, "QECHO", 9, ""},
    {"fidogate_test_af2_areas.bbs", kKestrel, "QECHO", 12,
     "'#' is fidogate's passthrough board, so '#/test' and '# DEF' lines are areas"},
    {"mithgol_fidoconfig_areas.cfg", kKestrel, "HUSKY", 7, ""},
    {"fsxnet_2019-06_FSXNET.NA", kPlover, "", 11, ""},
    {"husky_fidoconf_early_config", kKestrel, "HUSKY", 29, ""},
    {"fidoip_win_config.cfg", kKestrel, "HUSKY", 3, ""},
    {"gossiped_squish.cfg", kKestrel, "SQUISH_10", 72, ""},
    {"gossiped_squish_2021.cfg", kKestrel, "SQUISH_10", 72, ""},
    {"gossiped_hpt.areas", kKestrel, "HUSKY", 6, ""},
    {"gossiped_hpt_2021.areas", kKestrel, "HUSKY", 6, ""},
    {"gossiped_areas.bbs", kKestrel, "QMAIL", 47, ""},
    {"softpanorama_echomail_490-40.lst", kPlover, "", 40,
     "39 echoes and the title line, which no rule tells from an echo; the 10 '*' heading lines "
     "hold a '*', which no tag holds (they read as echoes before, 50 in all)"},
    {"mithgol_liona_fileecho.lst", kPlover, "", 38,
     "the URL on the first line holds a ':', which no tag holds (it read as a tag before, 39)"},
    {"mithgol_hubahuba_fileecho.lst", kPlover, "", 25,
     "the URL on the first line holds a ':', which no tag holds (it read as a tag before, 26)"},
    {"mithgol_g0x_echoareas.lst", kPlover, "", 34,
     "the URL on the first line holds a ':', which no tag holds (it read as a tag before, 35)"},
    {"huskybse_sms_msgbase.fido.cfg", kKestrel, "HUSKY", 72, ""},
    {"huskybse_sms_msgbase.soli.cfg", kKestrel, "HUSKY", 41, ""},
    {"huskybse_sms_msgbase.wip.cfg", kKestrel, "HUSKY", 32, ""},
    {"huskybse_sms_msgbase.linux.cfg", kKestrel, "HUSKY", 11, ""},
    {"huskybse_sms_msgbase.zone7.cfg", kKestrel, "HUSKY", 3, ""},
    {"huskybse_sms_msgbase.cfg", kKestrel, "HUSKY", kRunFails,
     "16 EchoArea lines, then includes of /husky/cfg/ files that are not here: tested apart"},
    {"huskybse_mtt_config", kKestrel, "HUSKY", 108, ""},
    {"hpt_win32_config", kKestrel, "HUSKY", 18, ""},
    {"hpt_linux_hpt.cfg", kKestrel, "HUSKY", 29, ""},
    {"ifmail_abbs2nf_AREAS.BBS", kKestrel, "ZMAILH_125", 406, ""},
    {"ifmail_abbs2nf_Areas", kPlover, "", 1451,
     "tabs separate the tag from its newsgroup, the 54 '#' lines are comments and the '*' "
     "catch-all line is a wildcard, no tag (1,506 before: tags glued to their newsgroups)"},
    {"ifmail_misc_Areas", kPlover, "", 7,
     "tabs separate the tag from its newsgroup, and the wildcard lines '*' and 'BAD.*' give no "
     "tag (9 before: tags glued to their newsgroups)"},
};

}  // namespace

// FTN_REALDATA wins when it is set and not empty; otherwise the path compiled in as
// FTN_REALDATA_DIR is used. The path is not checked here.
std::string RealDataDir() {
  const char* dir = std::getenv("FTN_REALDATA");
  return dir != nullptr && *dir != '\0' ? dir : FTN_REALDATA_DIR;
}

// Returns false, with `*bytes` untouched, when the file cannot be opened. Binary mode keeps CR LF
// pairs and 0x1A bytes as they are on every platform, which matters to tests that compare or
// rewrite line ends.
bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file sets the fail bit of `text`, not of `in`, and still gives an empty string and
  // true.
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

std::vector<std::string> ManifestFiles() {
  std::string text;
  std::vector<std::string> files;
  // A manifest that cannot be opened gives the same empty list as one with no entries, and
  // RealDataPresent relies on that.
  if (!ReadHostFile(RealDataDir() + "/MANIFEST.tsv", &text)) return files;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    // The name is the text before the first tab: "a.na\t26" gives "a.na". Without a tab, find
    // returns npos and substr keeps the whole line; a blank line gives an empty name and is
    // skipped.
    std::string name = line.substr(0, line.find('\t'));
    if (!name.empty()) files.push_back(name);
  }
  return files;
}

// A folder counts as present only when its manifest names at least one file, so a folder without a
// manifest counts as absent.
bool RealDataPresent() {
  if (!ManifestFiles().empty()) return true;
  const char* ci = std::getenv("CI");
  // Only the exact value "true" turns absence into a failure. ADD_FAILURE does not leave the
  // function, so the caller still gets false and can skip the rest of its test.
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << "CI=true but there is no real-data folder at " << RealDataDir();
  }
  return false;
}

// The span views the static table without copying it, so it and the strings it leads to stay valid
// for the whole run.
std::span<const RealFileCase> RealFiles() { return kRealFiles; }

}  // namespace program_testing
