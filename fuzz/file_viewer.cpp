// Fuzz target: the VIEW screen paging through any file, answered by any keys.
//   byte 0: how many key bytes follow (a zero byte and the next one make an
//   extended key); the rest is the file viewed
#include "frame/file_viewer.h"
#include "fuzz_support.h"

using namespace qvx;
using namespace std::string_literals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::deque<std::string> answers = fuzz::keys_from(in.take(in.byte()));
    fuzz::FuzzApp f;
    f.fp.dir.write("F.TXT", in.rest());
    // The picker's cursor to the one file (after the parent entry) and Enter;
    // every later key answers the viewer, and TAB once they are used up.
    f.fp.keyboard.keys = {"\0M"s, "\r"};
    f.fp.keyboard.keys.insert(f.fp.keyboard.keys.end(), answers.begin(), answers.end());
    view_file(f.app);
    return 0;
}
