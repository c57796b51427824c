// Seller choice, seller header and the output directory (the SELLER screen).
#pragma once
#include <string_view>

#include "core/app.h"

namespace qvx {

void select_default_seller(App& app);
void load_seller_header(App& app);
void choose_seller(App& app);
void designate_output_directory(App& app);

}  // namespace qvx
