// Seller choice, seller header and the output directory (the SELLER screen).
#pragma once
#include <string_view>

namespace qvx {

struct Console;
struct PickerState;
struct Settings;

void select_default_seller(Console& con, Settings& s, PickerState& picker);
// After VIEW and the shell: reads the seller file list again and keeps the
// seller the user chose (see seller.cpp).
void keep_seller_choice(Console& con, Settings& s, PickerState& picker);
void load_seller_header(Console& con, Settings& s);
void choose_seller(Console& con, Settings& s, PickerState& picker);
void designate_output_directory(Console& con, Settings& s);

// The SELLER DATA box framed double while a screen works in it, single after.
void draw_seller_data_box(Console& con, bool active);

}  // namespace qvx
