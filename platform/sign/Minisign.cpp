// Minisign signatures on libsodium.
#include "platform/sign/Minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace sign {

namespace {

// The local static makes sodium_init run once, on the first call, even when threads arrive
// together. Both parsers and the Verifier constructor call this first, so their callers need no
// setup of their own.
void sodiumInit()
{
    static const int ready = sodium_init();
    (void)ready;
}

// Empty lines are kept, so an index is a line's place in the file, while a final newline adds no
// line: "a\r\n\nb\n" gives "a", "", "b". The views point into text, which must outlive them.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        from = end + 1;
    }
    return out;
}

// Succeeds only when b64 holds exactly size bytes. With no characters to ignore and no end
// pointer, libsodium refuses stray or trailing characters as well as data too long for out; the
// length comparison catches data that is too short. On failure out may be partly written.
bool decode(std::string_view b64, unsigned char* out, std::size_t size)
{
    std::size_t length = 0;
    if (sodium_base642bin(out, size, b64.data(), b64.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    return length == size;
}

bool startsWith(std::string_view s, std::string_view p)
{
    return s.size() >= p.size() && s.substr(0, p.size()) == p;
}

}  // namespace

std::optional<PublicKey> parsePublicKey(std::string_view text)
{
    sodiumInit();
    const auto l = lines(text);
    if (l.size() < 2 || !startsWith(l[0], "untrusted comment:"))
        return std::nullopt;
    // 2 bytes algorithm, 8 key id and 32 key make 42. Lines after the second are ignored.
    unsigned char raw[42];
    if (!decode(l[1], raw, sizeof raw) || raw[0] != 'E' || raw[1] != 'd')
        return std::nullopt;
    PublicKey k;
    std::memcpy(k.keyId.data(), raw + 2, 8);
    std::memcpy(k.key.data(), raw + 10, 32);
    return k;
}

std::optional<Signature> parseSignature(std::string_view text)
{
    sodiumInit();
    const auto l = lines(text);
    if (l.size() < 4 || !startsWith(l[0], "untrusted comment:") || !startsWith(l[2], "trusted comment: "))
        return std::nullopt;
    // 2 + 8 + 64 bytes. The second letter picks the mode: 'D' for a signature over the hash, 'd'
    // for one over the file.
    unsigned char raw[74];
    if (!decode(l[1], raw, sizeof raw) || raw[0] != 'E' || (raw[1] != 'D' && raw[1] != 'd'))
        return std::nullopt;
    Signature s;
    s.prehashed = raw[1] == 'D';
    std::memcpy(s.keyId.data(), raw + 2, 8);
    std::memcpy(s.signature.data(), raw + 10, 64);
    // Copied, because l only views the caller's text. The copy must match the signed comment byte
    // for byte, since verify feeds it to the global signature check.
    s.trustedComment = std::string(l[2].substr(std::strlen("trusted comment: ")));
    if (!decode(l[3], s.globalSignature.data(), 64))
        return std::nullopt;
    return s;
}

struct Verifier::Impl {
    PublicKey key;
    Signature signature;
    crypto_generichash_state hash;
    std::string whole;  // the bytes of a signature over the file itself
};

Verifier::Verifier(const PublicKey& key, const Signature& signature) : impl_(std::make_unique<Impl>())
{
    sodiumInit();
    impl_->key = key;
    impl_->signature = signature;
    // Unkeyed, with the 64-byte output size that verify must ask for again when it finishes the
    // hash.
    crypto_generichash_init(&impl_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

Verifier::~Verifier() = default;

// A prehashed signature needs only the running hash, so memory use stays constant; the other kind
// signs the file itself, so every byte is kept until verify.
void Verifier::update(std::string_view bytes)
{
    if (impl_->signature.prehashed)
        crypto_generichash_update(&impl_->hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    else
        impl_->whole.append(bytes);
}

// Call it once, after the last update: finishing the hash uses up its state.
bool Verifier::verify()
{
    const Signature& s = impl_->signature;
    if (s.keyId != impl_->key.keyId)
        return false;
    bool fileOk = false;
    if (s.prehashed) {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash_final(&impl_->hash, digest, sizeof digest);
        fileOk = crypto_sign_verify_detached(s.signature.data(), digest, sizeof digest, impl_->key.key.data()) == 0;
    } else {
        fileOk = crypto_sign_verify_detached(s.signature.data(),
                                             reinterpret_cast<const unsigned char*>(impl_->whole.data()),
                                             impl_->whole.size(), impl_->key.key.data()) == 0;
    }
    if (!fileOk)
        return false;
    // The signed message is the 64 raw signature bytes with the comment directly behind them; for
    // the comment "one" that is 67 bytes.
    std::string global(reinterpret_cast<const char*>(s.signature.data()), 64);
    global += s.trustedComment;
    return crypto_sign_verify_detached(s.globalSignature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                       global.size(), impl_->key.key.data()) == 0;
}

}  // namespace sign
