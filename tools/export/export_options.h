// The command line of qvxexport.
#pragma once
#include <string>

namespace qvx::exporter {

extern const char* const kUsage;

struct ExportOptions {
    std::string data_dir, from, to, seller, csv_dir, sqlite_file;
    bool all = false;
};

// The status to end with when the command line is not one to run (help,
// version, bad usage: answered here), else -1 with *options filled.
int parse_options(int argc, char** argv, ExportOptions* options);

}  // namespace qvx::exporter
