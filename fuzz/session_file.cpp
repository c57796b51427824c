// Fuzz target: the session file the main program leaves, read as at start-up
// (logon record, seller, session start) with two seller files in the
// directory, then the names derived from it and the session summary.
#include "fuzz_support.h"
#include "reports/report_output.h"
#include "settings/session_file.h"

using namespace qvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzApp f;
    Text header(371, ' ');
    for (int line = 0; line < 10; ++line) header += pad("FIELD " + std::to_string(line), 20) + "VALUE\r\n";
    f.fp.dir.write("ACME.SLR", header);
    f.fp.dir.write("CEDAR.SLR", "");
    f.fp.dir.write("RPRTSLOG.TMP", std::string_view(reinterpret_cast<const char*>(data), size));
    App& app = f.app;
    read_session_file(app.console, app.settings, app.picker);
    for (int r = kLabelsReport; r < kReportCount; ++r)
        output_path(app.settings, app.settings.report_name(static_cast<Report>(r)));
    session_summary(app.settings, app.console.platform.clock);
    if (app.settings.logon_record.size() != 74) fuzz::fail("the logon record is not 74 characters");
    return 0;
}
