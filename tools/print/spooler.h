// Handing a finished PDF to the system's print spooler through its lp
// command. The printer name and the file go to lp as arguments of their own,
// never through a shell.
#pragma once
#include <string>

namespace qvx::print {

// The lp command found on PATH; empty when there is none.
std::string find_lp();

// Runs lp on the PDF (printer empty: the default printer), with the title
// shown in the print queue. True when lp took the job; *message is what lp
// said (its request id, or its error).
bool spool(const std::string& lp, const std::string& printer, const std::string& title,
           const std::string& pdf, std::string* message);

}  // namespace qvx::print
