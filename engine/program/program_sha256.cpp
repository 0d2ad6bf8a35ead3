#include "program/program_sha256.h"

#include <nettle/sha2.h>

#include <algorithm>

namespace korpel::program {

std::string ProgramSha256(int loadAddress, std::span<const std::uint8_t> body) {
    sha256_ctx context;
    sha256_init(&context);
    const std::uint8_t header[2] = {static_cast<std::uint8_t>(loadAddress & 0xFF),
                                    static_cast<std::uint8_t>((loadAddress >> 8) & 0xFF)};
    sha256_update(&context, sizeof header, header);
    // nettle takes a size_t length; a body is fed in pieces all the same.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t at = 0; at < body.size(); at += kPiece)
        sha256_update(&context, std::min(kPiece, body.size() - at), body.data() + at);
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    std::string hex;
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::uint8_t b : digest) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

}  // namespace korpel::program
