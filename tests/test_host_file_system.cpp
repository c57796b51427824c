// The real file system against what other programs leave in the data
// directory: names holding a zero byte, FIFOs, devices and sockets where files
// belong, and links where files are written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/fake/fake_platform.h"

using namespace qvx;
namespace fs = std::filesystem;

namespace {

const OpenMode kModes[] = {OpenMode::Read, OpenMode::Write, OpenMode::Append, OpenMode::ReadWrite};

// A socket file bound at path (left behind when the descriptor is closed).
void make_socket(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof a.sun_path);
    path.copy(a.sun_path, path.size());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(s);
}

}  // namespace

TEST(HostFileSystem, EveryOperationRefusesAPathHoldingAZeroByte) {
    FakePlatform fp;
    fp.dir.write("NOTES", "keep me\r\n");
    fp.dir.write("AC/KEEP", "x");
    fp.dir.write("NOTES.DIR/OLD.LBL", "old");
    FileSystem& f = fp.fs;
    std::unique_ptr<File> file;
    std::vector<DirEntry> list;
    uint8_t attr = 0;
    // Each path names NOTES, AC or NOTES.DIR once cut at its zero byte.
    const std::string cut_notes("NOTES\0.DIR", 10), cut_ac("AC\0ME.DIR", 9), cut_dir("NOTES.DIR\0\\OLD.LBL", 18);
    const std::pair<const char*, std::function<int()>> ops[] = {
        {"open Read", [&] { return f.open(cut_notes, OpenMode::Read, &file); }},
        {"open Write", [&] { return f.open(cut_notes, OpenMode::Write, &file); }},
        {"open Append", [&] { return f.open(cut_notes, OpenMode::Append, &file); }},
        {"open ReadWrite", [&] { return f.open(cut_notes, OpenMode::ReadWrite, &file); }},
        {"make_dir", [&] { return f.make_dir(cut_ac); }},
        {"list", [&] { return f.list(cut_dir, false, &list); }},
        {"attributes", [&] { return f.attributes(cut_notes, &attr); }},
        {"remove", [&] { return f.remove(cut_notes); }},
        {"remove below", [&] { return f.remove(std::string("NOTES.DIR\\OLD.LBL\0X", 19)); }},
        {"rename from", [&] { return f.rename(cut_notes, "OTHER"); }},
        {"rename to", [&] { return f.rename("NOTES", cut_ac); }},
        {"change_dir", [&] { return f.change_dir(cut_ac); }},
    };
    const std::string start = f.current_dir();
    for (const auto& [what, op] : ops) EXPECT_EQ(op(), kBadFileName) << what;
    EXPECT_EQ(fp.dir.read("NOTES"), "keep me\r\n");
    EXPECT_EQ(fp.dir.read("NOTES.DIR/OLD.LBL"), "old");
    EXPECT_FALSE(fp.dir.exists("OTHER"));
    EXPECT_EQ(f.current_dir(), start);
    EXPECT_EQ(std::distance(fs::directory_iterator(fp.dir.path()), fs::directory_iterator()), 3);
}

TEST(HostFileSystem, OnlyRegularFilesAreOpenedAndNothingWaits) {
    FakePlatform fp;
    const std::string d = fp.dir.path();
    ASSERT_EQ(::mkfifo((d + "/FIFO.303").c_str(), 0644), 0);
    make_socket(d + "/SOCK.303");
    fs::create_symlink("/dev/zero", d + "/ZERO.303");
    fs::create_symlink("/dev/null", d + "/NULL.303");
    fp.dir.write("REAL.303", "data");
    fs::create_symlink(d + "/REAL.303", d + "/LINKED.303");
    for (const char* name : {"FIFO.303", "SOCK.303", "ZERO.303", "NULL.303"}) {
        for (OpenMode m : kModes) {
            // A link where a file is written is replaced (see below).
            if (m == OpenMode::Write && fs::is_symlink(d + "/" + name)) continue;
            std::unique_ptr<File> f;
            EXPECT_EQ(fp.fs.open(name, m, &f), kPathFileAccess) << name << " mode " << int(m);
            EXPECT_FALSE(f) << name;
        }
    }
    // Reading through a link to a regular file is reading that file.
    std::unique_ptr<File> f;
    ASSERT_EQ(fp.fs.open("LINKED.303", OpenMode::Read, &f), 0);
    char buf[8];
    size_t got = 0;
    ASSERT_EQ(f->read(buf, sizeof buf, &got), 0);
    EXPECT_EQ(std::string(buf, got), "data");
    // None of them is listed as a file; the names are still there.
    std::vector<DirEntry> list;
    ASSERT_EQ(fp.fs.list("*.303", false, &list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "LINKED.303");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d + "/FIFO.303")));
}

TEST(HostFileSystem, DayFilesAreReadAsTheyStandWhileTheirDirectoryIsKeptOpen) {
    // The directory of the last file read stays open for the next one; what
    // is read is still what the name holds at that moment.
    FakePlatform fp;
    const std::string d = fp.dir.path();
    auto read = [&](const char* path) {
        std::unique_ptr<File> f;
        if (int e = fp.fs.open(path, OpenMode::Read, &f)) return "error " + std::to_string(e);
        char buf[16];
        size_t got = 0;
        EXPECT_EQ(f->read(buf, sizeof buf, &got), 0);
        return std::string(buf, got);
    };
    auto replace = [&](const std::string& name, const std::function<void(const std::string&)>& make) {
        fs::remove(d + "/" + name);
        make(d + "/" + name);
    };
    fp.dir.write("1994/ACME.101", "one");
    EXPECT_EQ(read("1994\\ACME.101"), "one");
    replace("1994/ACME.101", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); });
    EXPECT_EQ(read("1994\\ACME.101"), "error " + std::to_string(kPathFileAccess));
    replace("1994/ACME.101", [](const std::string& p) { fs::create_symlink("/dev/zero", p); });
    EXPECT_EQ(read("1994\\ACME.101"), "error " + std::to_string(kPathFileAccess));
    replace("1994/ACME.101", [&](const std::string&) { fp.dir.write("1994/ACME.101", "two"); });
    EXPECT_EQ(read("1994\\ACME.101"), "two");
    fp.dir.write("1994/REAL.FIL", "linked");
    replace("1994/ACME.101", [&](const std::string& p) { fs::create_symlink(d + "/1994/REAL.FIL", p); });
    EXPECT_EQ(read("1994\\ACME.101"), "linked");
    fp.dir.write("1994/acme.102", "lower");
    EXPECT_EQ(read("1994\\ACME.102"), "lower");
    EXPECT_EQ(read("1994\\ACME.103"), "error " + std::to_string(kFileNotFound));
    EXPECT_EQ(read("1995\\ACME.101"), "error " + std::to_string(kPathNotFound));

    // A directory the program renames, or one replaced after close_all (the
    // end of a run), is not read through the handle of the old one.
    fp.dir.write("1994/ACME.104", "before");
    EXPECT_EQ(read("1994\\ACME.104"), "before");
    ASSERT_EQ(fp.fs.rename("1994", "1994.OLD"), 0);
    fp.dir.write("1994/ACME.104", "three");
    EXPECT_EQ(read("1994\\ACME.104"), "three");
    fp.fs.close_all();
    fs::rename(d + "/1994", d + "/1994.B");
    fp.dir.write("1994/ACME.104", "four");
    EXPECT_EQ(read("1994\\ACME.104"), "four");
}

TEST(HostFileSystem, FilesToBeWrittenAreNeverReachedThroughALink) {
    // The data directory holds an input file; the output directory a link
    // to it, a dangling link to a directory outside, or a second hard link.
    struct Case {
        const char* what;
        std::function<void(const std::string& d)> make;
    } cases[] = {
        {"symbolic link to an input file",
         [](const std::string& d) { fs::create_symlink("../1994/ACME.303", d + "/OUT.DIR/ACME.ORD"); }},
        {"dangling link out of the data directory",
         [](const std::string& d) { fs::create_symlink(d + "/ELSEWHERE/FILE", d + "/OUT.DIR/ACME.ORD"); }},
        {"link to a directory",
         [](const std::string& d) { fs::create_directory_symlink(d + "/ELSEWHERE", d + "/OUT.DIR/ACME.ORD"); }},
        {"hard link to an input file",
         [](const std::string& d) { fs::create_hard_link(d + "/1994/ACME.303", d + "/OUT.DIR/ACME.ORD"); }},
    };
    for (const Case& c : cases) {
        for (OpenMode m : {OpenMode::Write, OpenMode::Append, OpenMode::ReadWrite}) {
            FakePlatform fp;
            const std::string d = fp.dir.path();
            fp.dir.write("1994/ACME.303", "order data\r\n");
            fp.dir.write("OUT.DIR/KEEP", "");
            fs::create_directory(d + "/ELSEWHERE");
            c.make(d);
            std::unique_ptr<File> f;
            int e = fp.fs.open("OUT.DIR\\ACME.ORD", m, &f);
            if (m == OpenMode::Write) {
                // A new file takes the link's place.
                ASSERT_EQ(e, 0) << c.what;
                ASSERT_EQ(f->write("report", 6), 0);
                f->close();
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d + "/OUT.DIR/ACME.ORD"))) << c.what;
                EXPECT_EQ(fp.dir.read("OUT.DIR/ACME.ORD"), "report") << c.what;
            } else {
                EXPECT_EQ(e, kPathFileAccess) << c.what << " mode " << int(m);
            }
            EXPECT_EQ(fp.dir.read("1994/ACME.303"), "order data\r\n") << c.what;
            EXPECT_TRUE(fs::is_empty(d + "/ELSEWHERE")) << c.what;
        }
    }
}

TEST(HostFileSystem, RangesWrittenInOneCallAndPositionedReads) {
    // Ranges of every size, empty ones among them, more of them than one
    // call takes, and some larger than the most one call passes (1 MiB),
    // alone and with their neighbours; through the host file system and
    // through the fake one, whose files write range by range.
    std::vector<std::string> parts;
    for (int i = 0; i < 600; ++i) parts.push_back(std::string(static_cast<size_t>(i % 7 == 0 ? 0 : i % 97), char('a' + i % 26)));
    for (size_t at : {size_t{3}, size_t{300}, size_t{301}}) parts[at] = std::string((3u << 20) / (at % 2 + 2) + at, char('A' + at % 26));
    parts[302] = std::string(1u << 20, 'Z');
    std::vector<File::Range> ranges;
    std::string expected = "HEAD";
    for (const std::string& p : parts) {
        ranges.push_back({p.data(), p.size()});
        expected += p;
    }
    FakePlatform fp;
    for (FileSystem* f : {static_cast<FileSystem*>(&fp.fs.host()), static_cast<FileSystem*>(&fp.fs)}) {
        fp.dir.write("PICK.PIK", "HEADold bytes beyond");
        std::unique_ptr<File> file;
        ASSERT_EQ(f->open("PICK.PIK", OpenMode::ReadWrite, &file), 0);
        uint64_t len = 0;
        ASSERT_EQ(file->opened_length(&len), 0);
        EXPECT_EQ(len, 20u);
        ASSERT_EQ(file->write_ranges_at(4, ranges.data(), ranges.size()), 0);
        ASSERT_EQ(file->truncate(expected.size()), 0);
        std::string back(expected.size(), '\0');
        size_t got = 0;
        ASSERT_EQ(file->read_at(0, back.data(), back.size() + 10, &got), 0);
        EXPECT_EQ(got, expected.size());
        EXPECT_EQ(back, expected);
        // One write larger than a call passes.
        const std::string whole = expected.substr(0, (5u << 19) + 3);
        ASSERT_EQ(file->seek(0), 0);
        ASSERT_EQ(file->write(whole.data(), whole.size()), 0);
        file->close();
        EXPECT_EQ(fp.dir.read("PICK.PIK"), expected);
    }
    // A disk that fills half way: the bytes that fit are written, the rest is a failure.
    fp.dir.write("PICK.PIK", "");
    fp.fs.set_room(1000);
    std::unique_ptr<File> file;
    ASSERT_EQ(fp.fs.open("PICK.PIK", OpenMode::ReadWrite, &file), 0);
    EXPECT_EQ(file->write_ranges_at(0, ranges.data(), ranges.size()), kDiskFull);
    file->close();
    EXPECT_EQ(fp.dir.read("PICK.PIK"), expected.substr(4, 1000));
}
