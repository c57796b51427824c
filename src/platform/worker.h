// Threads beside the program's own: they never take a signal, so every
// signal goes to the program's thread and ends the wait it is in.
#pragma once
#include <functional>
#include <thread>

namespace qvx {

std::thread start_worker(std::function<void()> body);

}  // namespace qvx
