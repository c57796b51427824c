// The function-key main loop.
#pragma once
#include <span>
#include <string_view>

#include "frame/app.h"

namespace qvx {

// A function key of the main menu and the operation it runs.
struct MainKeyBinding {
    char scan;
    void (*run)(App&);
};

// Never returns: ends only through the ways out of the program.
void main_loop(App& app);

// The loop itself, with the bindings given (main_loop passes the menu's).
[[noreturn]] void run_main_loop(App& app, std::span<const MainKeyBinding> bindings);

}  // namespace qvx
