// Encoding and checked decoding of frames; the layout is in Frame.h.
#include "platform/com/Frame.h"

#include "platform/base/Error.h"

#include <cstring>

namespace com {
namespace {

// Turns a Frame into bytes and back. encodeFrame reserves four bytes, appends the fields with put
// and forms::appendValue, and fills in the length once the size is known. On the way in, the four
// header bytes go to frameLength first, and the bytes it announces then go to decodeFrame, which
// takes the fields through one Cursor in the order they were written. The checks made here on
// incoming bytes fail through damaged, as error 481. No state is kept between calls.
template <class T>
void put(std::vector<std::uint8_t>& out, T v)
{
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // little-endian host
    out.insert(out.end(), b, b + sizeof(T));
}

[[noreturn]] void damaged(const std::string& what)
{
    throw base::RuntimeError(481, "Beschädigter Rahmen: " + what, "com");
}

class Cursor {
public:
    Cursor(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    template <class T>
    T get()
    {
        if (n_ - pos_ < sizeof(T))
            damaged("zu kurz");
        T v;
        // Copied rather than cast, since fields lie unaligned: the call id starts at offset 1 of
        // the body.
        std::memcpy(&v, d_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    forms::WireValue value() { return forms::readValue(d_, n_, pos_); }
    std::string text(std::size_t len)
    {
        // Compares with the bytes left instead of forming pos_ + len, which could wrap for a huge
        // len, and does so before the string is allocated.
        if (n_ - pos_ < len)
            damaged("Text zu lang");
        std::string s(reinterpret_cast<const char*>(d_ + pos_), len);
        pos_ += len;
        return s;
    }
    bool atEnd() const { return pos_ == n_; }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<std::uint8_t> encodeFrame(const Frame& f)
{
    std::vector<std::uint8_t> out(4, 0);
    out.push_back(static_cast<std::uint8_t>(f.kind));
    put<std::uint32_t>(out, f.callId);
    switch (f.kind) {
    case FrameKind::Call:
    case FrameKind::Event:
        // The count travels in one byte and decodeFrame refuses more than kMaxArgs, so a longer
        // list fails here with 450 before anything is sent.
        if (f.args.size() > kMaxArgs)
            base::raiseError(450, "encodeFrame");
        put<std::uint32_t>(out, f.objectId);
        put<std::int32_t>(out, f.dispid);
        out.push_back(f.invokeKind);
        out.push_back(static_cast<std::uint8_t>(f.args.size()));
        for (const WireArg& a : f.args) {
            out.push_back(static_cast<std::uint8_t>((a.byRef ? 1 : 0) | (a.missing ? 2 : 0)));
            if (!a.missing)
                forms::appendValue(out, a.value);
        }
        break;
    case FrameKind::Reply:
        forms::appendValue(out, f.result);
        out.push_back(static_cast<std::uint8_t>(f.outArgs.size()));
        for (const auto& [index, v] : f.outArgs) {
            out.push_back(index);
            forms::appendValue(out, v);
        }
        break;
    case FrameKind::Error: {
        // An overlong description is cut rather than refused, so the error still reaches the
        // caller; 65535 is also the most decodeFrame accepts.
        const std::size_t n = std::min<std::size_t>(f.description.size(), 65535);
        put<std::int32_t>(out, f.errorNumber);
        put<std::uint32_t>(out, static_cast<std::uint32_t>(n));
        out.insert(out.end(), f.description.begin(), f.description.begin() + static_cast<std::ptrdiff_t>(n));
        break;
    }
    case FrameKind::Release:
        put<std::uint32_t>(out, f.objectId);
        put<std::uint32_t>(out, f.count);
        break;
    }
    if (out.size() - 4 > kMaxFrame)
        base::raiseError(7, "encodeFrame");
    // The length leaves out its own four bytes: a release is 1 + 4 + 4 + 4 = 13, in a frame of 17
    // bytes.
    const std::uint32_t n = static_cast<std::uint32_t>(out.size() - 4);
    std::memcpy(out.data(), &n, 4);
    return out;
}

std::uint32_t frameLength(const std::uint8_t header[4])
{
    std::uint32_t n;
    std::memcpy(&n, header, 4);
    // Five bytes are the kind and the call id, the least any frame has. The upper bound holds
    // before a caller sizes a buffer by n.
    if (n < 5 || n > kMaxFrame)
        damaged("Länge");
    return n;
}

Frame decodeFrame(const std::uint8_t* body, std::size_t size)
{
    Cursor c(body, size);
    Frame f;
    const std::uint8_t kind = c.get<std::uint8_t>();
    f.callId = c.get<std::uint32_t>();
    // Switches on the raw byte, so an unknown kind reaches default without ever becoming a
    // FrameKind.
    switch (kind) {
    case 1:
    case 4: {
        f.kind = kind == 1 ? FrameKind::Call : FrameKind::Event;
        f.objectId = c.get<std::uint32_t>();
        f.dispid = c.get<std::int32_t>();
        f.invokeKind = c.get<std::uint8_t>();
        if (f.invokeKind != 1 && f.invokeKind != 2 && f.invokeKind != 4)
            damaged("Aufrufart");
        const std::uint8_t argc = c.get<std::uint8_t>();
        if (argc > kMaxArgs)
            damaged("Argumente");
        for (std::uint8_t i = 0; i < argc; ++i) {
            const std::uint8_t flags = c.get<std::uint8_t>();
            if (flags > 3)
                damaged("Argumentkennung");
            WireArg a;
            a.byRef = (flags & 1) != 0;
            a.missing = (flags & 2) != 0;
            if (!a.missing)
                a.value = c.value();
            f.args.push_back(std::move(a));
        }
        break;
    }
    case 2: {
        f.kind = FrameKind::Reply;
        f.result = c.value();
        const std::uint8_t n = c.get<std::uint8_t>();
        if (n > kMaxArgs)
            damaged("Rückgaben");
        for (std::uint8_t i = 0; i < n; ++i) {
            const std::uint8_t index = c.get<std::uint8_t>();
            // Checks only the general limit, as the number of arguments in the call is not known
            // here. Repeated positions are kept in order.
            if (index >= kMaxArgs)
                damaged("Rückgabeposition");
            f.outArgs.emplace_back(index, c.value());
        }
        break;
    }
    case 3: {
        f.kind = FrameKind::Error;
        f.errorNumber = c.get<std::int32_t>();
        const std::uint32_t n = c.get<std::uint32_t>();
        if (n > 65535)
            damaged("Fehlertext");
        f.description = c.text(n);
        break;
    }
    case 5:
        f.kind = FrameKind::Release;
        f.objectId = c.get<std::uint32_t>();
        f.count = c.get<std::uint32_t>();
        if (f.count == 0)
            damaged("Freigabe");
        break;
    default: damaged("Art");
    }
    // The length must match the payload exactly: a release announced as 14 bytes is refused for
    // its one spare byte.
    if (!c.atEnd())
        damaged("Daten nach dem Ende");
    return f;
}

} // namespace com
