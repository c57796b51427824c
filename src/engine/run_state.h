// State of the START run: the current order record, the statistics and the
// position of the run. Owned by the engine.
#pragma once

namespace qvx {

struct RunState {
};

}  // namespace qvx
