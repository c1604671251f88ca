/*
 * Hashes a byte range in one OpenSSL call and spells the digest out as hex, high nibble first.
 */
#include "engine/storage/Sha256.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>

namespace engine {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length != 32) {
        Log::Error("Sha256: the crypto library failed to hash the data");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // Two characters per byte: a byte 0xa7 at index 1 becomes 'a' and '7' at positions 2 and 3.
    std::string hex(2 * length, '0');
    for (unsigned int i = 0; i < length; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0x0f];
    }
    return hex;
}

} // namespace engine
