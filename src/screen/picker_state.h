// The file picker's list and position, kept between visits.
#pragma once
#include <array>
#include <vector>

#include "core/text.h"
#include "platform/file_system.h"

namespace qvx {

struct PickerState {
    int list_mode = 0;         // 0 choose, 1 list only, 2 browse
    Text extension = "SLR";
    int first = 1;             // first visible entry, 1 to 97
    int place = 0;             // highlighted place, 0 to 3
    int first_free = 2;        // one past the last entry filled
    bool continuation = false; // continue the previous directory search
    // Entries 1 to 101 (index 0 unused), 14 characters each.
    std::array<Text, 102> entries;
    // The directory search a MORE entry continues.
    std::vector<DirEntry> search;
    size_t search_next = 0;

    PickerState() { entries.fill(blanks(14)); }
    const Text& entry(int i) const { return entries[i]; }
};

}  // namespace qvx
