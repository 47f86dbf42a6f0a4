// The picture workbook through libxlsxwriter.
#include "platform/xls/PictureWorkbook.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"

#include <xlsxwriter.h>

namespace xls {

void writePictureWorkbook(const std::string& path, const std::string& png)
{
    // The workbook is written to the temporary file's name; every failure
    // is reported as 75.
    const auto write = [&](const std::string& temp) {
        lxw_workbook* wb = workbook_new(temp.c_str());
        if (!wb)
            throw base::RuntimeError(75, {}, "Write " + path);
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
        if (ws) {
            worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
            worksheet_hide_zero(ws);
            err = worksheet_insert_image(ws, 0, 0, png.c_str());
        }
        // Closing writes the file; it is called on every path so the
        // workbook object is freed.
        const lxw_error closed = workbook_close(wb);
        if (err == LXW_NO_ERROR)
            err = closed;
        if (err != LXW_NO_ERROR)
            throw base::RuntimeError(75, lxw_strerror(err), "Write " + path);
    };
    try {
        files::writeFileReplacingWith(path, write, "Write");
    } catch (const base::RuntimeError& e) {
        if (e.number() == 75)
            throw;
        throw base::RuntimeError(75, e.description(), "Write " + path);
    }
}

} // namespace xls
