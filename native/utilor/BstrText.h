// Texts in the strings (BSTR) of the native libraries' exports, for the
// libraries that hand them out: the ANSI bytes a caller passes in a string,
// and UTF-8 text replacing a caller's string as UTF-16. Header-only on top
// of the AutoArray exports, so that every library shares it without
// exporting it.
#pragma once

#include "native/utilor/AutoArray.h"
#include "platform/base/Utf16.h"

#include <string>
#include <string_view>

namespace utilor {

// UTF-8 to UTF-16; invalid or cut-off sequences become U+FFFD.
inline std::u16string utf16(const std::string& s) { return base::utf16FromUtf8(s); }

// UTF-16 to UTF-8; a lone surrogate is written as it stands.
inline std::string utf8(std::u16string_view w) { return base::utf8FromUtf16(w); }

// The text of a string that holds UTF-16 as UTF-8; "" for NULL.
inline std::string utf8Of(BSTR s)
{
    return s ? utf8(std::u16string_view(s, SysStringLen(s))) : std::string();
}

// The bytes of a string that holds ANSI text (the form an ANSI caller
// passes), up to the first zero byte; "" for NULL.
inline std::string ansiOf(BSTR s)
{
    if (!s)
        return {};
    std::string bytes(reinterpret_cast<const char*>(s), SysStringByteLen(s));
    const auto zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return bytes;
}

// Replaces the caller's string (freeing the old one) by a new one holding
// text (UTF-8) as UTF-16; a null target is left alone.
inline void replaceString(BSTR* target, const std::string& text)
{
    if (!target)
        return;
    const std::u16string w = utf16(text);
    BSTR fresh = SysAllocStringLen(w.data(), static_cast<uint32_t>(w.size()));
    SysFreeString(*target);
    *target = fresh;
}

} // namespace utilor
