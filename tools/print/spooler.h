// Handing a finished PDF to the system's print spooler through its lp
// command, and asking the spooler (lpoptions) for a printer's default paper.
// Names and files go to the commands as arguments of their own, never
// through a shell, and no command is waited for without end.
#pragma once
#include <string>
#include <vector>

namespace qvx::print {

// The command found on PATH; empty when there is none.
std::string find_command(const std::string& name);
inline std::string find_lp() { return find_command("lp"); }

// The paper a media name of the spooler stands for: "letter", "a4", or
// empty for any other ("Letter", "na_letter_8.5x11in", "A4", "iso_a4_210x297mm"
// and their ".Borderless"-like variants are known).
std::string paper_of_media(const std::string& media);

// The default paper of printer (empty: the default printer) as the spooler
// tells it: the user's or the queue's media or PageSize default, "letter"
// or "a4"; empty when it tells none or cannot be asked.
std::string default_paper(const std::string& printer);

// The default paper from what "lpoptions [-p NAME]" (options) and
// "lpoptions [-p NAME] -l" (choices) print.
std::string default_paper_from(const std::string& options, const std::string& choices);

// Runs lp on the PDF (printer empty: the default printer) with the title
// shown in the print queue, the media to print on and no scaling. True
// when lp took the job; *message is what lp said (its request id, or its
// error).
bool spool(const std::string& lp, const std::string& printer, const std::string& title,
           const std::string& media, const std::string& pdf, std::string* message);

}  // namespace qvx::print
