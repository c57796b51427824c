// Placeholder until this operation group is built.
#include "settings/seller.h"

namespace qvx {

void select_default_seller(App&) {}
void load_seller_header(App&) {}
void choose_seller(App&) {}
void designate_output_directory(App&) {}
}  // namespace qvx
