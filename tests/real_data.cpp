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
    {"fidogate_morannon_areas", kPlover, "", 407,
     "326 echoes; the 81 '#' comment lines read as echoes: the echo-list grammar has no comments"},
    {"fidogate_orodruin_areas.bbs", kKestrel, "QECHO", 4, ""},
    {"fidogate_point_areas.bbs", kKestrel, "QECHO", 2, ""},
    {"fidonode_fmail_areas.bbs", kKestrel, "QMAIL", 2, ""},
    {"fsxnet_2021-05.na", kPlover, "", 26, ""},
    {"fsxnet_2025.na", kPlover, "", 13, ""},
    {"fsxnet_2021-02.na", kPlover, "", 15, ""},
    {"fsx_file.na", kPlover, "", 21,
     "FILEBONE list, 10 'Area TAG' records; every line is an echo to the echo-list grammar: the "
     "11 ';' banner lines too, and each record's tag is AREA"},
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
    {"softpanorama_echomail_490-40.lst", kPlover, "", 50,
     "39 echoes; the title line and the 10 '*' heading lines read as echoes"},
    {"mithgol_liona_fileecho.lst", kPlover, "", 39,
     "38 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
    {"mithgol_hubahuba_fileecho.lst", kPlover, "", 26,
     "25 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
    {"mithgol_g0x_echoareas.lst", kPlover, "", 35,
     "34 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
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
    {"ifmail_abbs2nf_Areas", kPlover, "", 1506,
     "1452 tags; the 54 '#' comment lines read as echoes, and each tag keeps the tabs and the "
     "newsgroup after it: the grammar splits at blanks only"},
    {"ifmail_misc_Areas", kPlover, "", 9,
     "each tag keeps the tabs and the newsgroup after it: the grammar splits at blanks only"},
};

}  // namespace

std::string RealDataDir() {
  const char* dir = std::getenv("FTN_REALDATA");
  return dir != nullptr && *dir != '\0' ? dir : FTN_REALDATA_DIR;
}

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

std::vector<std::string> ManifestFiles() {
  std::string text;
  std::vector<std::string> files;
  if (!ReadHostFile(RealDataDir() + "/MANIFEST.tsv", &text)) return files;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::string name = line.substr(0, line.find('\t'));
    if (!name.empty()) files.push_back(name);
  }
  return files;
}

bool RealDataPresent() {
  if (!ManifestFiles().empty()) return true;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << "CI=true but there is no real-data folder at " << RealDataDir();
  }
  return false;
}

std::span<const RealFileCase> RealFiles() { return kRealFiles; }

}  // namespace program_testing
