// Feeds arbitrary bytes to the compound-file reader and the BIFF8 record
// reader: a container (when the bytes start with its signature) is opened,
// its tree walked and its Workbook stream read; other bytes are read as a
// Workbook stream directly. Every sheet is read. Each run must end with a
// result or a reported error (base::RuntimeError), never with a crash, a
// hang or a sanitizer report.
#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/xls/Workbook.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

void readBook(std::span<const std::uint8_t> stream) {
    xls::ReadLimits limits;
    limits.maxCells = 200000;
    xls::WorkbookReader reader(stream, "fuzz.xls", limits);
    std::vector<std::string> log;
    for (std::size_t i = 0; i < reader.sheetNames().size(); ++i) {
        try {
            xls::Sheet sheet = reader.readSheet(i, &log);
            for (const xls::Cell& c : sheet.cells()) (void)sheet.text(c);
        } catch (const base::RuntimeError&) {
            // A damaged sheet is reported; the next one is read all the same.
        }
    }
}

void walk(const cfb::CompoundReader& reader, const std::string& storage, int depth) {
    if (depth > 8) return;
    for (const std::string& name : reader.children(storage)) {
        std::string path = storage.empty() ? name : storage + "/" + name;
        if (reader.hasStorage(path))
            walk(reader, path, depth + 1);
        else if (reader.hasStream(path))
            reader.openStream(path).readAll(1u << 24);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::span<const std::uint8_t> bytes(data, size);
    try {
        if (size >= 8 && std::memcmp(data, sig, 8) == 0) {
            cfb::CompoundReader reader(bytes, "fuzz.xls");
            walk(reader, "", 0);
            if (reader.hasStream("Workbook")) {
                std::vector<std::uint8_t> stream = reader.openStream("Workbook").readAll(1u << 24);
                readBook(stream);
            }
        } else {
            readBook(bytes);
        }
    } catch (const base::RuntimeError&) {
        // Damaged input is reported with an error: that is the expected end.
    }
    return 0;
}
