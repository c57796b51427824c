// Text transformations of free-text fields: abbreviations expanded from the
// replacement table file, proper case, and single-character case and swaps.
#include "settings/replacement_table.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/line_reader.h"
#include "engine/error_recovery.h"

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

// Reads the table's entries up to its end line; false when the user gave
// up on a failing read.
bool read_table(App& app, File& file, std::vector<Entry>* entries) {
    LineReader in(file, kMaxTableLine);
    for (;;) {
        bool end = false;
        if (!guarded(app, [&] { return in.at_end(&end); })) return false;
        if (end) return true;
        Text line;
        if (!guarded(app, [&] { return in.read_line(&line); })) return false;
        line = trim(line);
        if (to_upper(line) == "END") return true;
        if (auto e = parse_entry(line)) entries->push_back(std::move(*e));
    }
}

// The entries of the table file; empty when it is missing, empty or unread.
std::vector<Entry> load_table(App& app) {
    std::vector<Entry> entries;
    FileSystem& fs = app.platform.fs;
    uint8_t attr = 0;
    if (fs.attributes(kReplacementTable, &attr) != kOk || (attr & kAttrDirectory)) return entries;
    fs.close_all();
    std::unique_ptr<File> file;
    if (!guarded(app, [&] { return fs.open(kReplacementTable, OpenMode::Read, &file); }))
        return entries;
    uint64_t len = 0;
    bool ok = guarded(app, [&] { return file->length(&len); });
    if (ok && len > 0 && !read_table(app, *file, &entries)) entries.clear();
    file->close();
    fs.close_all();
    return entries;
}

}  // namespace

void apply_replacement_table(App& app, Text& field) {
    std::vector<Entry> table = load_table(app);
    if (table.empty()) return;
    Text work = " " + to_upper(field) + " ";
    for (const Entry& e : table) {
        Text with = marked(e.replacement);
        work = replace_all(work, " " + e.key + " ", with + " ");
        work = replace_all(work, " " + e.key + ",", with + ",");
    }
    work = pad(work.substr(1), field.size());
    if (to_upper(work) == to_upper(field)) return;  // nothing was replaced
    field = to_lower(work);
    capitalise_words(field);
    int last = static_cast<int>(trim_right(field).size());
    app.keys.cursor = std::clamp(last + 1, 1, std::max(static_cast<int>(field.size()), 1));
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

void toggle_case_at_cursor(App& app, Text& field) {
    int p = app.keys.cursor;
    if (p < 1 || p > static_cast<int>(field.size())) return;
    char& c = field[p - 1];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
}

void swap_with_previous(App& app, Text& field) {
    int p = app.keys.cursor;
    if (p > 1 && p <= static_cast<int>(field.size())) std::swap(field[p - 2], field[p - 1]);
}

void swap_with_next(App& app, Text& field) {
    int p = app.keys.cursor;
    if (p >= 1 && p < static_cast<int>(field.size())) std::swap(field[p - 1], field[p]);
}

}  // namespace qvx
