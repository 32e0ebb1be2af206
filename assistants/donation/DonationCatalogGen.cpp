// donation_catalog_gen <catalog.csv> <output.js>: checks the donation
// assistant's valuation catalogue and writes the page script that holds it;
// any problem fails the build.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "assistants/donation/DonationCatalog.h"

// Runs the catalogue through read, check and write, stopping at the first stage that fails. The
// exit code is 2 for a wrong argument count, 1 for any other failure and 0 once the script is
// written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: donation_catalog_gen <catalog.csv> <output.js>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "donation_catalog_gen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto leaves = DonationCatalog::ReadCatalogCsv(text.str(), error);
    if (!error.empty()) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    const auto problems = DonationCatalog::CheckCatalog(leaves);
    // Every problem is printed before the run fails, so one run shows them all.
    for (const std::string& problem : problems)
        std::cerr << argv[1] << ": " << problem << "\n";
    if (!problems.empty())
        return 1;
    // Opened, and so emptied, only after the checks pass; a refused catalogue leaves an earlier
    // output untouched.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << DonationCatalog::WriteCatalogScript(leaves);
    // Flushed here because an error in the destructor's flush would go unnoticed.
    if (!out.flush()) {
        std::cerr << "donation_catalog_gen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
