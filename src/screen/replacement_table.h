// Text transformations of free-text fields, with the replacement table.
#pragma once
#include <optional>
#include <string_view>

#include "core/text.h"

namespace qvx {

struct Console;

inline constexpr std::string_view kReplacementTable = "\\REPLACE.QVX";

// Each works on the field text (exactly as long as the field) and the editor
// cursor (1-based); the table's expansion moves the cursor past the text.
void apply_replacement_table(Console& con, Text& field);
void capitalise_words(Text& field);
void toggle_case_at_cursor(int cursor, Text& field);
void swap_with_previous(int cursor, Text& field);
void swap_with_next(int cursor, Text& field);

// The abbreviation pass over one field text, fed the table's lines in file
// order; each entry is applied as its line comes. The work text is kept
// within a small multiple of the field's width (the field shows no more of
// it), so each line costs time in proportion to the field and the line alone,
// whatever the table holds.
class TableReplacement {
public:
    explicit TableReplacement(std::string_view field);
    // One table line as read (blanks around it are trimmed here); false for
    // the end line, after which no line is to be read.
    bool take_line(std::string_view line);
    // The field text proper-cased from the work text, as long as the field;
    // nothing when no entry changed the text.
    std::optional<Text> result() const;

private:
    Text field_, work_;
    size_t limit_;
};

}  // namespace qvx
