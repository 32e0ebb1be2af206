// An address a report page asks the report windows to follow: its kind and
// sort number, and the same bytes as the data-file page address the
// dispatcher would read. A number is never negative, a refused address never
// reaches the books, and an accepted one is "FOLDER/PAGE" without a way out
// of the program's folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reports/core/ReportCatalogue.h"
#include "reports/core/ReportDispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const Reports::ReportLink link = Reports::ClassifyReportLink(address);
    if (link.number < 0) __builtin_trap();
    if (link.kind != Reports::LinkKind::Sort && link.kind != Reports::LinkKind::SortRefundChanged && link.number != 0)
        __builtin_trap();
    Reports::ExtractPageBody(address);

    if (const auto page = Reports::DatPageAddress(address)) {
        const std::size_t slash = page->find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == page->size() ||
            page->find('/', slash + 1) != std::string::npos || page->find('\\') != std::string::npos ||
            page->find("..") != std::string::npos || page->find('\0') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
