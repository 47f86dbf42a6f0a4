// The drawing windows' files: whole-file reading, private temporary
// pictures and the macro file layout (see the header's table).
#include "printing/plan/Zeichnungsdateien.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace printing {

namespace {

// The private folder of this process's temporary pictures: owner-only and
// of an unpredictable name (mkdtemp), so no other user can put a file in
// place of one of ours; removed when the process ends normally.
class TempOrdner {
public:
    ~TempOrdner()
    {
        if (!pfad_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(pfad_, ec);  // at exit there is nobody left to tell
        }
    }
    // "" when the folder cannot be made.
    std::string pfad()
    {
        std::lock_guard lock(mutex_);
        if (pfad_.empty()) {
            std::error_code ec;
            std::string vorlage = (std::filesystem::temp_directory_path(ec) / "custra-zeichnung-XXXXXX").string();
            if (!ec && ::mkdtemp(vorlage.data()))
                pfad_ = vorlage;
        }
        return pfad_;
    }

private:
    std::mutex mutex_;
    std::string pfad_;
};

TempOrdner& tempOrdner()
{
    static TempOrdner ordner;
    return ordner;
}

void schreibe32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t lese32(std::span<const std::uint8_t> in, std::size_t at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(in[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

} // namespace

std::optional<std::vector<std::uint8_t>> DateiLesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::string PrivaterTempOrdner() { return tempOrdner().pfad(); }

std::string PrivateTempDatei(const std::string& endung)
{
    const std::string ordner = tempOrdner().pfad();
    if (ordner.empty())
        return {};
    std::string vorlage = ordner + "/TmpXXXXXX" + endung;
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600.
    const int fd = ::mkstemps(vorlage.data(), static_cast<int>(endung.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return vorlage;
}

std::vector<std::uint8_t> MakroDateiBytes(const MakroBereich& bereich, std::span<const std::uint8_t> metafile)
{
    // The metafile starts at offset 91: the header record ends one byte
    // before the 92 that readers take.
    std::vector<std::uint8_t> out(MakroDatenStart + metafile.size(), 0);
    std::copy_n(MakroKennung, 8, out.begin());
    schreibe32(out, 8, 1);
    schreibe32(out, 12, bereich.MinX);
    schreibe32(out, 16, bereich.MinY);
    schreibe32(out, 20, bereich.MaxX);
    schreibe32(out, 24, bereich.MaxY);
    std::copy(metafile.begin(), metafile.end(), out.begin() + MakroDatenStart);
    return out;
}

std::optional<MakroBereich> MakroKopfLesen(std::span<const std::uint8_t> kopf)
{
    if (kopf.size() < MakroKopfLaenge || !std::equal(kopf.begin(), kopf.begin() + 8, MakroKennung))
        return std::nullopt;
    return MakroBereich{lese32(kopf, 12), lese32(kopf, 16), lese32(kopf, 20), lese32(kopf, 24)};
}

} // namespace printing
