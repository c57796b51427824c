// Names resolved ignoring case on the host: each directory is read once into
// an index, which stays true through outside changes and the program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/fake/fake_platform.h"
#include "platform/linux/host_file_system.h"

using namespace qvx;

TEST(HostNames, ADirectoryOfTwentyThousandNamesIsReadOnceForEveryLookup) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/1994");
    for (int n = 0; n < 20000; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "S%07d.A03", n);
        std::FILE* f = std::fopen((dir.path() + "/1994/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    dir.write("1994/acme.a03", "copied in lower case");
    HostFileSystem fs(dir.path());
    const uint64_t before = fs.directory_reads();
    std::unique_ptr<File> f;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(fs.resolve("1994\\ACME.A03"), dir.path() + "/1994/acme.a03");
        EXPECT_EQ(fs.open("1994\\ACME.B04", OpenMode::Read, &f), kFileNotFound);  // a day without orders
    }
    // Once; twice when the directory had changed within the clock tick of
    // the first reading, which is then not trusted.
    EXPECT_LE(fs.directory_reads() - before, 2u);

    // A name copied in from outside is found, and so are the program's own.
    dir.write("1994/bayside.a03", "x");
    EXPECT_EQ(fs.resolve("1994\\BAYSIDE.A03"), dir.path() + "/1994/bayside.a03");
    ASSERT_EQ(fs.open("1994\\NEW.TXT", OpenMode::Write, &f), kOk);
    f->close();
    EXPECT_EQ(fs.resolve("1994\\new.txt"), dir.path() + "/1994/NEW.TXT");
    ASSERT_EQ(fs.rename("1994\\NEW.TXT", "1994\\OLD.TXT"), kOk);
    EXPECT_EQ(fs.resolve("1994\\old.txt"), dir.path() + "/1994/OLD.TXT");
    EXPECT_EQ(fs.open("1994\\new.txt", OpenMode::Read, &f), kFileNotFound);
    ASSERT_EQ(fs.remove("1994\\ACME.A03"), kOk);
    EXPECT_EQ(fs.open("1994\\ACME.A03", OpenMode::Read, &f), kFileNotFound);
}
