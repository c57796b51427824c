// Entry point: builds the real platform and hands over to start-up. The
// program works in its current directory; the only options it knows are
// -h/--help and --version, answered without touching the terminal.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/command_line.h"
#include "frame/app.h"
#include "frame/start_up.h"
#include "platform/linux/linux_platform.h"

using namespace qvx;

namespace {

constexpr const char* kUsage =
    "Usage: qvxreport [-h | --help | --version]\n"
    "\n"
    "The report module of the Quivexa order-entry product: a full-screen\n"
    "80 x 25 program that turns the orders kept per seller and per day into\n"
    "invoices, labels, a picking report and a customer analysis.\n"
    "\n"
    "It works on the data of its current directory (the seller files NAME.SLR,\n"
    "their day files in the year directories and the session file\n"
    "RPRTSLOG.TMP), so start it there, without arguments:\n"
    "\n"
    "    cd /path/to/data && qvxreport\n"
    "\n"
    "QVX_DRIVE_ROOT names the folder that stands for the root of the drive,\n"
    "where the replacement table REPLACE.QVX is looked for (default /).\n"
    "\n"
    "Keys, screens, files and a first run are described in the manual page:\n"
    "    man qvxreport\n";

// 0 when the arguments were answered, 2 when they are wrong, -1 to start.
int answer_arguments(int argc, char** argv) {
    const CommandLine line = parse_command_line(argc, argv, {});
    if (line.outcome == CommandLine::Outcome::Run && !line.items.empty())
        return usage_error("qvxreport", "unknown argument '" + line.items.front().value +
                                            "' (the program works in its current directory)");
    return answer_command_line(line, "qvxreport", kUsage);
}

}  // namespace

int main(int argc, char** argv) {
    if (int answered = answer_arguments(argc, argv); answered >= 0) return answered;
    std::string error;
    std::unique_ptr<LinuxPlatform> lp = LinuxPlatform::create(&error);
    if (!lp) {
        std::fprintf(stderr, "qvxreport: %s\n", error.c_str());
        return 1;
    }
    auto app = std::make_unique<App>(lp->platform());
    try {
        start_up(*app);
    } catch (const TerminationRequested& t) {
        // Everything has unwound; give the terminal and the locks back.
        lp->restore();
        return 128 + t.signal;
    } catch (const ProgramExit& e) {
        lp->restore();
        return e.status;
    } catch (const std::exception& e) {
        lp->restore();
        std::fprintf(stderr, "qvxreport: %s\n", e.what());
        return 70;
    }
    lp->restore();
    return 0;
}
