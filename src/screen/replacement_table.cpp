// Text transformations of free-text fields: abbreviations expanded from the
// replacement table file, proper case, and single-character case and swaps.
#include "screen/replacement_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "core/line_reader.h"
#include "screen/console.h"
#include "screen/error_recovery.h"

namespace qvx {

namespace {

// Table lines are short; anything longer is cut.
constexpr size_t kMaxTableLine = 4096;

struct Entry {
    Text key, replacement;
};

// One table line, already trimmed: an entry, or nothing for a line to skip.
std::optional<Entry> parse_entry(const Text& line) {
    if (line.size() < 3 || line.front() == '\'' || line.front() == '=' || line.back() == '=')
        return std::nullopt;
    if (std::count(line.begin(), line.end(), '=') != 1) return std::nullopt;
    size_t eq = line.find('=');
    return Entry{to_upper(line.substr(0, eq)), line.substr(eq + 1)};
}

// "^" before every capital tells capitalise_words to keep it.
Text marked(std::string_view replacement) {
    Text r = " ";
    for (char c : replacement) {
        if (c >= 'A' && c <= 'Z') r += '^';
        r += c;
    }
    return r;
}

// Every occurrence of what, left to right and not overlapping, replaced by
// with; the result is cut at limit, and the scan stops where it is reached.
Text replace_within(std::string_view s, std::string_view what, std::string_view with, size_t limit) {
    Text r;
    size_t i = 0;
    while (r.size() < limit) {
        size_t j = s.find(what, i);
        if (j == std::string_view::npos) break;
        r.append(s.substr(i, j - i));
        r.append(with.substr(0, limit - std::min(limit, r.size())));
        i = j + what.size();
    }
    if (r.size() < limit) r.append(s.substr(i, limit - r.size()));
    if (r.size() > limit) r.resize(limit);
    return r;
}

// Feeds the table's lines to the pass up to its end line; false when there
// is no table or the user gave up on a failing read.
bool read_table(Console& con, TableReplacement& pass) {
    FileSystem& fs = con.platform.fs;
    uint8_t attr = 0;
    if (guarded_lookup(con, [&] { return fs.attributes(kReplacementTable, &attr); }) != kOk ||
        (attr & kAttrDirectory))
        return false;
    fs.close_all();
    std::unique_ptr<File> file;
    if (!guarded(con, [&] { return fs.open(kReplacementTable, OpenMode::Read, &file); })) return false;
    uint64_t len = 0;
    bool ok = guarded(con, [&] { return file->length(&len); });
    LineReader in(*file, kMaxTableLine);
    for (bool more = ok && len > 0; more;) {
        bool end = false;
        ok = guarded(con, [&] { return in.at_end(&end); });
        if (!ok || end) break;
        Text line;
        ok = guarded(con, [&] { return in.read_line(&line); });
        more = ok && pass.take_line(line);
    }
    file->close();
    fs.close_all();
    return ok;
}

}  // namespace

TableReplacement::TableReplacement(std::string_view field)
    : field_(field), work_(" " + to_upper(field) + " "), limit_(2 * (field.size() + 2)) {}

bool TableReplacement::take_line(std::string_view raw) {
    const Text line = trim(raw);
    if (to_upper(line) == "END") return false;
    if (auto e = parse_entry(line)) {
        const Text with = marked(e->replacement);
        work_ = replace_within(work_, " " + e->key + " ", with + " ", limit_);
        work_ = replace_within(work_, " " + e->key + ",", with + ",", limit_);
    }
    return true;
}

std::optional<Text> TableReplacement::result() const {
    // The capital markers still stand in the text and count towards its length.
    Text work = pad(work_.substr(1), field_.size());
    if (to_upper(work) == to_upper(field_)) return std::nullopt;  // nothing was replaced
    Text field = to_lower(work);
    capitalise_words(field);
    return field;
}

void apply_replacement_table(Console& con, Text& field) {
    TableReplacement pass(field);
    if (!read_table(con, pass)) return;
    std::optional<Text> replaced = pass.result();
    if (!replaced) return;
    field = std::move(*replaced);
    int last = static_cast<int>(trim_right(field).size());
    con.keys.cursor = std::clamp(last + 1, 1, std::max(static_cast<int>(field.size()), 1));
}

void capitalise_words(Text& field) {
    const size_t n = field.size();
    Text t = " " + field;
    for (char cap = 'A'; cap <= 'Z'; ++cap) {
        const char low = static_cast<char>(cap + 32);
        t = replace_all(t, Text{' ', low}, Text{' ', cap});
        t = replace_all(t, Text{'.', low}, Text{'.', cap});
        t = replace_all(t, Text{'^', low}, Text(1, cap));
    }
    field = pad(t.substr(1), n);
}

void toggle_case_at_cursor(int p, Text& field) {
    if (p < 1 || p > static_cast<int>(field.size())) return;
    char& c = field[p - 1];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
}

void swap_with_previous(int p, Text& field) {
    if (p > 1 && p <= static_cast<int>(field.size())) std::swap(field[p - 2], field[p - 1]);
}

void swap_with_next(int p, Text& field) {
    if (p >= 1 && p < static_cast<int>(field.size())) std::swap(field[p - 1], field[p]);
}

}  // namespace qvx
