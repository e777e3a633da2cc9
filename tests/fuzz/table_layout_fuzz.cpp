// TableDet.cfg as the hourly arrhythmia summary editor reads it, with the cells
// it then lays out at the largest screen size.
#include "FuzzSupport.h"

#include "panels/TableLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput(TableLayout::kFileName, data, size);
    std::string problem;
    const TableLayout layout = LoadTableLayout(path, problem);
    const auto cells = layout.Cells(1280, 1024);
    fuzz::Check(cells.size() == static_cast<std::size_t>(layout.Columns() * layout.Rows()),
                "a cell per column and row");
    return 0;
}
