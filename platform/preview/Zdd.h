// The preview's saved print documents (.ZDD): every page of a finished
// document with its recording, texts and tags, so that a loaded document
// prints, searches and exports like the one that was built.
//
// A .ZDD file comes from anywhere (mail, archives): the reader checks the
// magic, the version and every count and length against fixed limits and
// the bytes that are left, and the metafiles with their own check, before
// it keeps anything. A damaged or foreign file is error 481 naming the file
// and the page; nothing is loaded from it.
//
// Layout (little-endian; texts UTF-8 without terminator):
//   0   4  magic "CZDD"
//   4   2  version = 1
//   6   2  reserved = 0
//   8   4  page count (at most kMaxPages)
//   then per page:
//   0   4  paper width, 4 paper height, 8 offset x, 12 offset y (twips, 0..10^7)
//   16  2  paper size   18  2  orientation (0 portrait, 1 landscape)
//   20  4  metafile length (0 = empty page; at most kMaxPictureBytes), its bytes
//   then 4 run count (at most kMaxItems), each: left, top, right, bottom
//        (signed 32-bit), 4 text length (at most kMaxText), the text
//   then 4 tag count, tags laid out as runs
#pragma once

#include "platform/preview/PreviewDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace preview {

inline constexpr std::uint32_t kMaxPages = 100000;
inline constexpr std::uint32_t kMaxPictureBytes = 64u << 20;
inline constexpr std::uint32_t kMaxItems = 1000000;
inline constexpr std::uint32_t kMaxText = 1u << 20;

std::vector<std::uint8_t> zddBytes(const Pages& pages);
// The pages of a .ZDD image; error 481 "<name>: ..." when it is not one.
Pages parseZdd(const std::vector<std::uint8_t>& bytes, const std::string& name = "ZDD");

// Writes the file through a temporary file in the same folder, renamed over
// the target when complete, so a failure leaves the old file. Error 75.
void saveZdd(const Pages& pages, const std::string& path);
// Missing file: 53; unreadable: 57; damaged or foreign: 481.
Pages loadZdd(const std::string& path);

// Writes the bytes through a temporary file beside path renamed over path
// (files::tryWriteFileReplacing); the temporary file is removed on failure.
// Error 75 naming path.
void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace preview
