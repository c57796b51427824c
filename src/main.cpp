// Entry point: builds the real platform and hands over to start-up. The
// program takes no arguments and works in its current directory.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/app.h"
#include "frame/start_up.h"
#include "platform/linux/linux_platform.h"

int main() {
    using namespace qvx;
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
