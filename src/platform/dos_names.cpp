// DOS name rules and errno mapping shared by every file system implementation.
#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

namespace qvx {

namespace {

// Checks and matches DOS names as plain text and turns errno values into the program's error
// numbers, without touching the disk. Both is_dos_name and dos_match split a name at its first
// dot; the first tests the characters of each part, the second compares part by part, ignoring the
// case of ASCII letters.
bool dos_char(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    // strchr also finds the string's closing zero, so a zero byte would pass without the second
    // test.
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool part_matches(std::string_view pat, std::string_view s) {
    // DOS wildcards: "*" matches the rest of the part, "?" one character (or none at the end).
    size_t i = 0;
    for (; i < pat.size(); ++i) {
        if (pat[i] == '*') return true;
        if (pat[i] == '?') continue;
        if (i >= s.size()) return false;
        unsigned char a = static_cast<unsigned char>(pat[i]), b = static_cast<unsigned char>(s[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
        if (a != b) return false;
    }
    // With the pattern used up, the name must be too: "AB" against "ABC" stops at i = 2 with 3
    // characters, so it fails.
    return s.size() <= i;
}

}  // namespace

std::string upper_ascii(std::string_view name) {
    std::string s(name);
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

bool is_dos_name(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    // "NAME." is refused, while "NAME" passes. A second dot falls into the extension, where
    // dos_char refuses it, as in "A.B.C".
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (char c : base)
        if (!dos_char(static_cast<unsigned char>(c))) return false;
    for (char c : ext)
        if (!dos_char(static_cast<unsigned char>(c))) return false;
    return true;
}

bool is_local_name(std::string_view name) {
    // Trailing blanks are dropped first, so ".." padded with blanks is still refused. An empty or
    // blank name passes.
    size_t end = name.find_last_not_of(' ');
    name = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    return name != ".." && name != ".";
}

bool dos_match(std::string_view pattern, std::string_view name) {
    size_t pd = pattern.find('.');
    std::string_view pbase = pattern.substr(0, pd);
    std::string_view pext = pd == std::string_view::npos ? std::string_view() : pattern.substr(pd + 1);
    size_t nd = name.find('.');
    std::string_view nbase = name.substr(0, nd);
    std::string_view next = nd == std::string_view::npos ? std::string_view() : name.substr(nd + 1);
    if (pd == std::string_view::npos) {
        // "*" alone matches every name, as "*.*" does.
        if (pbase == "*") return true;
        // A pattern without a dot accepts only names without an extension: "READ*" matches
        // "README" but not "README.TXT".
        return part_matches(pbase, nbase) && next.empty();
    }
    return part_matches(pbase, nbase) && part_matches(pext, next);
}

int error_number_from_errno(int err) {
    switch (err) {
        case 0: return kOk;
        case ENOENT: return kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return kPermissionDenied;
        case ENOSPC:
        case EFBIG:  // the file-size limit: a disk that is full for this file
#ifdef EDQUOT
        case EDQUOT:
#endif
            return kDiskFull;
        case EEXIST: return kFileAlreadyExists;
        case EIO: return kDeviceIoError;
        case EBADF: return kBadFileNumber;
        case EMFILE:
        case ENFILE: return kTooManyFiles;
        // An errno not listed still becomes an error, so no failure reads as kOk.
        default: return kPathFileAccess;
    }
}

}  // namespace qvx
