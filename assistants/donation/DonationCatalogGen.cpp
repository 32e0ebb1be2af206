// donation_catalog_gen <catalog.csv> <output.js>: checks the donation
// assistant's valuation catalogue and writes the page script that holds it;
// any problem fails the build.
#include "assistants/donation/DonationCatalog.h"
#include "assistants/goods/GoodsCsv.h"

int main(int argc, char** argv)
{
    return Goods::RunTableGenerator(argc, argv, "donation_catalog_gen",
                                    [](std::string_view text, std::vector<std::string>& problems) {
                                        std::string error;
                                        const auto leaves = DonationCatalog::ReadCatalogCsv(text, error);
                                        problems = error.empty() ? DonationCatalog::CheckCatalog(leaves)
                                                                 : std::vector<std::string>{error};
                                        return problems.empty() ? DonationCatalog::WriteCatalogScript(leaves)
                                                                : std::string();
                                    });
}
