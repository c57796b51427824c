// Seller choice, seller header and the output directory (the SELLER screen).
#pragma once
#include <string_view>

namespace qvx {

struct App;

void select_default_seller(App& app);
// After VIEW and the shell: reads the seller file list again and keeps the
// seller the user chose (see seller.cpp).
void keep_seller_choice(App& app);
void load_seller_header(App& app);
void choose_seller(App& app);
void designate_output_directory(App& app);

// The SELLER DATA box framed double while a screen works in it, single after.
void draw_seller_data_box(App& app, bool active);

}  // namespace qvx
