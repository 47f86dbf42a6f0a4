// The picture workbook through libxlsxwriter.
#include "platform/xls/PictureWorkbook.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/files/FileSystem.h"

#include <xlsxwriter.h>

namespace xls {

namespace {

// libxlsxwriter's functions. The library is opened by the first picture
// workbook (see base::SystemLibrary), not at every program start; a missing
// one fails there with the loader's message.
#define CUSTRA_XLSXWRITER_FUNCTIONS(F)                                                                          \
    F(workbook_new) F(workbook_add_worksheet) F(workbook_close) F(worksheet_gridlines) F(worksheet_hide_zero)   \
    F(worksheet_insert_image) F(lxw_strerror)

struct XlsxWriter {
    CUSTRA_XLSXWRITER_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION)
};

const XlsxWriter& xlsxwriter()
{
    return base::libraryFunctions<XlsxWriter>("libxlsxwriter.so.4", [](const base::SystemLibrary& lib, XlsxWriter& f) {
        CUSTRA_XLSXWRITER_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
    });
}

} // namespace

void writePictureWorkbook(const std::string& path, const std::string& png)
{
    // The workbook is written to the temporary file's name; every failure
    // is reported as 75.
    const auto write = [&](const std::string& temp) {
        const XlsxWriter& x = xlsxwriter();
        lxw_workbook* wb = x.workbook_new(temp.c_str());
        if (!wb)
            throw base::RuntimeError(75, {}, "Write " + path);
        lxw_worksheet* ws = x.workbook_add_worksheet(wb, nullptr);
        lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
        if (ws) {
            x.worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
            x.worksheet_hide_zero(ws);
            err = x.worksheet_insert_image(ws, 0, 0, png.c_str());
        }
        // Closing writes the file; it is called on every path so the
        // workbook object is freed.
        const lxw_error closed = x.workbook_close(wb);
        if (err == LXW_NO_ERROR)
            err = closed;
        if (err != LXW_NO_ERROR)
            throw base::RuntimeError(75, x.lxw_strerror(err), "Write " + path);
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
