/*
 * Creates the report file, then turns the clock, the stamp and the counters into text, writes the
 * lines until one fails and closes the file. Nothing is read back, and the first failure is what
 * the caller gets.
 */
#include "plover/compile_report.h"

#include <array>
#include <memory>
#include <string>

#include "platform/text_file.h"
#include "toolkit/date_text.h"

namespace plover {

namespace {

// Tied to the indices 0 to 5 in ReportLines: a smaller value puts the last lines outside the
// array, a larger one adds empty lines to the report.
constexpr std::size_t kReportLines = 6;

void ReportLines(platform::Clock& clock, const CompileReport& report,
                 std::array<std::string, kReportLines>* lines) {
  const CompileCounters& counts = report.counters;
  std::string raw_name(report.raw_file_name);
  (*lines)[0] = "Compiled " + raw_name + " on " + toolkit::DateTimeText(clock).str();
  (*lines)[1] = "Raw file was dated " + toolkit::StampText(report.raw_stamp).str();
  (*lines)[2] = "Found " + std::to_string(counts.echos) + " echos and " +
                std::to_string(counts.descriptions) + " descriptions";
  (*lines)[3] = std::to_string(counts.ignored_lines) + " lines were ignored";
  (*lines)[4] = "Storage size estimated at " + std::to_string(counts.storage_estimate) + " bytes";
  (*lines)[5] = "Search Efficiency rated at " + std::to_string(report.efficiency_rating) + "%";
}

}  // namespace

platform::Status WriteCompileReport(platform::FileSystem& fs, platform::Clock& clock,
                                    std::string_view report_file_name,
                                    const CompileReport& report) {
  std::unique_ptr<platform::TextWriter> writer;
  platform::Status status = platform::TextWriter::Create(fs, report_file_name, &writer);
  if (!status.ok()) return status;
  std::array<std::string, kReportLines> lines;
  ReportLines(clock, report, &lines);
  for (std::size_t i = 0; i < lines.size() && status.ok(); ++i)
    status = writer->WriteLine(lines[i]);
  // The close also runs after a failed write. The write's failure then wins; a close that fails
  // after six good writes is returned itself.
  platform::Status closed = writer->Close();
  return status.ok() ? closed : status;
}

}  // namespace plover
