// The files of the two drawing windows: reading a whole drawing file, the
// private temporary pictures of this process, and the macro file (.MKR)
// that keeps a reusable part of a drawing as an enhanced metafile with its range.
//
// Drawing files are written with files::writeFileReplacing (a new file beside
// the old one, renamed over it), so a failed save never costs the old file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printing {

// The whole file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> DateiLesen(const std::string& pfad);

// A new, empty file named "Tmp<unique><endung>" (endung with its dot),
// created exclusively and readable by the owner only, in this process's
// private temporary folder (made with mkdtemp on first use below the
// system's temporary folder, removed when the process ends). "" when the
// folder or the file cannot be made.
std::string PrivateTempDatei(const std::string& endung);
// That folder (made on first use); "" when it cannot be made.
std::string PrivaterTempOrdner();

// MKR-Datei, little-endian, texts in the system code page:
//   offset size  field
//   0      8     Kennung  "YQ6__MKR"
//   8      4     Version  1
//   12     16    MinX, MinY, MaxX, MaxY (32-bit each), the drawing's range
//   28     63    Reserve  zero bytes
//   91     rest  the drawing as an enhanced metafile
// Readers take a 92-byte header record (its last byte is the metafile's
// first one); a shorter file is no macro file.
inline constexpr char MakroKennung[] = "YQ6__MKR";
inline constexpr std::size_t MakroDatenStart = 91;
inline constexpr std::size_t MakroKopfLaenge = 92;

struct MakroBereich {
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// The bytes of a macro file: header (version 1) and the metafile.
std::vector<std::uint8_t> MakroDateiBytes(const MakroBereich& bereich, std::span<const std::uint8_t> metafile);
// The range of a macro file's header record; nullopt when the bytes are
// fewer than MakroKopfLaenge or do not begin with the identifier.
std::optional<MakroBereich> MakroKopfLesen(std::span<const std::uint8_t> kopf);

} // namespace printing
