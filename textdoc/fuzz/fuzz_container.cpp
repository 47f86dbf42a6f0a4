// Feeds arbitrary bytes to the readers of the document container: an own
// document file (bytes with the compound-file signature) gives its
// "DataBlock" stream and its summary property sets; any other bytes are
// taken as a container. A container is checked, its header and settings
// decoded (and encoded again: they must decode the same), its data part
// taken as the control's image and the image's RTF read into a document.
// Each run ends with a result or a reported error (base::RuntimeError),
// never with a crash, a hang or a sanitizer report.
#include "textdoc/TextoraDokContainer.h"
#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/PropertySet.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Rtf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void readContainer(std::span<const std::uint8_t> doc) {
    if (!documents::IsDocContainer(doc)) return;
    const auto header = documents::DecodeDocContainerHeader(doc.first<documents::DocContainerHeaderSize>());
    const auto settings = documents::DecodeDocSettings(
        doc.subspan(documents::DocContainerHeaderSize).first<documents::DocSettingsSize>());
    const auto encoded = documents::EncodeDocSettings(settings);
    if (encoded.size() != documents::DocSettingsSize) std::abort();
    const auto again = documents::DecodeDocSettings(std::span<const std::uint8_t, documents::DocSettingsSize>(
        encoded.data(), documents::DocSettingsSize));
    if (!(again == settings)) std::abort();
    const std::int64_t first = header.dataOffset;
    if (header.dataLength <= 0 || first < 0 || first + header.dataLength > static_cast<std::int64_t>(doc.size()))
        return;
    auto image = documents::ParseControlImage(
        doc.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(header.dataLength)));
    if (!image || image->controlFormat == 1) return;
    wordproc::Document d;
    wordproc::RtfError error;
    (void)wordproc::readRtf(image->text, d, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    static const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (size < 8 || std::memcmp(data, sig, 8) != 0) {
        readContainer(bytes);
        return 0;
    }
    try {
        cfb::CompoundReader file(bytes, "fuzz.ztd");
        for (const cfb::FormatId* set : {&cfb::SummaryInformationId, &cfb::DocSummaryInformationId}) {
            try {
                (void)cfb::readPropertySet(file, *set);
            } catch (const base::RuntimeError&) {
                // A damaged set is reported; the other is read all the same.
            }
        }
        if (!file.hasStream("DataBlock")) return 0;
        auto block = file.openStream("DataBlock").readAll(1u << 20);
        readContainer(block);
    } catch (const base::RuntimeError&) {
        // A damaged container is reported, which is all it may do.
    }
    return 0;
}
