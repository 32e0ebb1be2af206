// goods_tables_gen <goods.csv> <output>: checks the donated goods table and
// writes its rows as a C++ initializer; any problem fails the build.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "assistants/goods/GoodsCsv.h"

// Exit code 2 means wrong usage, 1 a failed read, check or write. The output is opened only after
// the rows have passed, so a rejected table leaves an earlier output untouched.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: goods_tables_gen <goods.csv> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "goods_tables_gen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::vector<Goods::CsvRow> rows = Goods::ReadGoodsCsv(text.str(), error);
    if (!error.empty()) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::vector<std::string> problems = Goods::CheckGoods(rows);
    // All problems are printed before giving up, so one run shows everything there is to correct.
    for (const std::string& problem : problems)
        std::cerr << argv[1] << ": " << problem << "\n";
    if (!problems.empty())
        return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << Goods::WriteGoodsData(rows);
    // Flushing here brings out a write error, such as a full disk, while it can still be reported.
    if (!out.flush()) {
        std::cerr << "goods_tables_gen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
