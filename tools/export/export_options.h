// The command line of qvxexport.
#pragma once
#include <string>

namespace qvx::exporter {

extern const char* const kUsage;
extern const char* const kVersion;

struct ExportOptions {
    std::string data_dir, from, to, seller, csv_dir, sqlite_file;
    bool all = false, help = false, version = false;
};

// False with *error set for a command line that cannot be followed.
bool parse_options(int argc, char** argv, ExportOptions* options, std::string* error);

}  // namespace qvx::exporter
