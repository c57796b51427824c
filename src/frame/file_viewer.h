// The VIEW screen: any file, page by page.
#pragma once
#include <string_view>

#include "frame/app.h"

namespace qvx {

void view_file(App& app);

}  // namespace qvx
