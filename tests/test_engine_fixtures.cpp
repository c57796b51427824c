// Whole runs over fixture day files, every report file compared byte for byte
// with its expected copy under tests/fixtures/engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/start_run.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QVX_FIXTURES) / "engine";

std::string read_bytes(const fs::path& p) { return read_host_file(p.string()); }

// Copies a fixture's day files (and seller files) into the run's data directory.
void copy_inputs(RunFixture& f, const fs::path& from) {
    for (auto& e : fs::recursive_directory_iterator(from)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), from).string();
        f.fp.dir.write(rel, read_bytes(e.path()));
    }
}

// Every directory below expected/ must be in the data directory holding
// exactly these files with these bytes.
void expect_outputs(RunFixture& f, const fs::path& expected) {
    for (auto& dir : fs::directory_iterator(expected)) {
        std::set<std::string> want, got;
        for (auto& e : fs::directory_iterator(dir.path())) want.insert(e.path().filename().string());
        for (auto& e : fs::directory_iterator(fs::path(f.fp.dir.path()) / dir.path().filename()))
            got.insert(e.path().filename().string());
        EXPECT_EQ(got, want) << dir.path().filename();
        for (const std::string& name : want) {
            std::string rel = (dir.path().filename() / name).string();
            EXPECT_EQ(f.file(rel), read_bytes(dir.path() / name)) << rel;
        }
    }
}

// The generator's edge-case data: three sellers over eight days.
struct EdgeRun {
    RunFixture f;
    EdgeRun() {
        copy_inputs(f, kFixtures / "edge" / "input");
        // The user of the generated session file (start-up would read it so).
        f.app.settings.logon_record = read_bytes(kFixtures / "edge" / "input" / "RPRTSLOG.TMP").substr(0, 74);
        f.select({kStatusReport, kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport,
                  kTaxReport, kZipReport, kSourceReport, kSalesReport});
        f.app.settings.starting_date = "10-01-1994";
        f.app.settings.ending_date = "10-08-1994";
        // A key ends the wait over the final figures (a key before would pause the run).
        f.fp.keyboard.on_idle = [this] {
            if (row_text(f.app.console.screen, 24).find("Current Stats...") == 1) f.fp.keyboard.type("x");
        };
    }
    void all_sellers(const char* dir) {
        f.all_sellers({"ACME.SLR", "CEDAR.SLR", "NORTHERN.SLR"});
        f.app.settings.output_dir = f.app.settings.designated_output_dir = dir;
    }
};

}  // namespace

TEST(Fixtures, OneSellerOverTwoDaysWithEveryReport) {
    RunFixture f;
    copy_inputs(f, kFixtures / "small" / "input");
    f.select({kLabelsReport, kOrdersReport, kPickingReport, kCustomerReport, kTaxReport});
    f.app.settings.current_seller_file = "SHOP.SLR    ";
    f.app.settings.seller_display = "SHOP.SLR    ";
    f.app.settings.seller_spec = "SHOP.SLR";
    f.app.settings.output_dir = f.app.settings.designated_output_dir = "OUTPUT.DIR";
    f.app.settings.ending_date = "10-04-1994";
    f.app.settings.search = pad("SMITH", 30);
    build_output_names(f.app.settings);
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    expect_outputs(f, kFixtures / "small" / "expected");
}

// The invoices, the bulk of the bytes, are compared in the designated run.
TEST(Fixtures, EdgeCasesInTheSellersOwnDirectory) {
    EdgeRun r;
    r.f.app.settings.switches[kOrdersReport] = 0;
    r.f.app.settings.output_dir = "ACME.DIR    ";
    run_start(r.f.app.console, r.f.app.settings, r.f.app.picker, r.f.app.run);
    expect_outputs(r.f, kFixtures / "edge" / "expected-seller");
}

TEST(Fixtures, EdgeCasesOfAllSellersInADesignatedDirectory) {
    EdgeRun r;
    r.all_sellers("OUTPUT.DIR");
    r.f.app.settings.search = pad("SMITH", 30);
    run_start(r.f.app.console, r.f.app.settings, r.f.app.picker, r.f.app.run);
    expect_outputs(r.f, kFixtures / "edge" / "expected-designated");
}

TEST(Fixtures, EdgeCasesOfAllSellersInDirectoriesOfTheirOwn) {
    EdgeRun r;
    r.f.app.settings.switches[kOrdersReport] = 0;
    r.all_sellers("*.DIR");
    run_start(r.f.app.console, r.f.app.settings, r.f.app.picker, r.f.app.run);
    expect_outputs(r.f, kFixtures / "edge" / "expected-per-seller");
}
