// Placeholder until this operation group is built.
#include "screen/line_editor.h"

namespace qvx {

Text edit_field(App&, int, int, std::string_view text, int, std::string_view, std::string_view) {
    return Text(text);
}
}  // namespace qvx
