// A libFuzzer target over damaged RTF: read, write, read the output again
// and compare the two models; the writer's output must be 7-bit (but for
// \bin data of kept groups) and read back without an error. Placed
// pictures found are written anew and must read back at the same place.
#include "platform/wordproc/PlacedPicture.h"
#include "platform/wordproc/Rtf.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    wordproc::Document doc;
    wordproc::RtfError error;
    if (!wordproc::readRtf(in, doc, error))
        return 0;
    const std::string out = wordproc::writeRtf(doc);
    // Only \bin data of kept groups may hold 8-bit bytes.
    if (out.find("\\bin") == std::string::npos)
        for (unsigned char c : out)
            if (c >= 0x80)
                std::abort();
    wordproc::Document back;
    if (!wordproc::readRtf(out, back, error))
        std::abort();
    if (!sameContent(doc, back))
        std::abort();
    if (wordproc::writeRtf(back) != out)
        std::abort();
    for (const wordproc::Paragraph& p : doc.paragraphs())
        for (const wordproc::RawPart& r : p.raw) {
            wordproc::PlacedPicture placed, again;
            if (!wordproc::parsePlacedPicture(r.rtf, placed, true))
                continue;
            if (!wordproc::parsePlacedPicture(wordproc::placedPictureRtf(placed), again, true) ||
                again.left != placed.left || again.top != placed.top || again.right != placed.right ||
                again.bottom != placed.bottom || again.picture.bytes != placed.picture.bytes)
                std::abort();
        }
    return 0;
}
