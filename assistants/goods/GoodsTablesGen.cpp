// goods_tables_gen <goods.csv> <output>: checks the donated goods table and
// writes its rows as a C++ initializer; any problem fails the build.
#include "assistants/goods/GoodsCsv.h"

int main(int argc, char** argv)
{
    return Goods::RunTableGenerator(argc, argv, "goods_tables_gen",
                                    [](std::string_view text, std::vector<std::string>& problems) {
                                        std::string error;
                                        const auto rows = Goods::ReadGoodsCsv(text, error);
                                        problems = error.empty() ? Goods::CheckGoods(rows)
                                                                 : std::vector<std::string>{error};
                                        return problems.empty() ? Goods::WriteGoodsData(rows) : std::string();
                                    });
}
