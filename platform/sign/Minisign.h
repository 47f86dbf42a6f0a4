// Detached Ed25519 signatures in the minisign format, checked with
// libsodium.
//
// Public key file: an "untrusted comment:" line, then base64 of
//   offset size meaning
//   0      2    algorithm "Ed"
//   2      8    key id
//   10     32   Ed25519 public key
// Signature file (".minisig"): an "untrusted comment:" line, then base64 of
//   0      2    "ED" (signature over the BLAKE2b-512 hash of the file) or
//               "Ed" (over the file itself)
//   2      8    key id of the signing key
//   10     64   signature
// then a "trusted comment: " line and base64 of the 64-byte global
// signature over the signature bytes followed by the trusted comment.
// A signature counts only when the key ids match, the file signature holds
// and the global signature holds, so the trusted comment cannot be swapped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sign {

struct PublicKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

struct Signature {
    bool prehashed = true;  // "ED"
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 64> signature{};
    std::string trustedComment;  // text after "trusted comment: "
    std::array<unsigned char, 64> globalSignature{};
};

// Nothing for a text that is not a well-formed key or signature file.
std::optional<PublicKey> parsePublicKey(std::string_view text);
std::optional<Signature> parseSignature(std::string_view text);

// Checks a file's bytes as they are read, in pieces.
class Verifier {
public:
    Verifier(const PublicKey& key, const Signature& signature);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    void update(std::string_view bytes);
    // True when the bytes given so far carry the signature of the key.
    bool verify();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sign
