// SHA-256 (FIPS 180-4), small and portable: the update client checks a
// downloaded patch against the hash the project publishes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    // The digest; the object must be reset before it is used again.
    void finish(uint8_t digest[32]);
    void reset();

    // Lower-case hex of the digest of `data`.
    static std::string hex(const std::string& data);

private:
    void block(const uint8_t* p);
    uint32_t h_[8];
    uint8_t buffer_[64];
    size_t used_ = 0;
    uint64_t length_ = 0;  // bytes hashed so far
};

std::string toHex(const uint8_t* data, size_t size);

// Hashes a file read through the platform; false when it cannot be read.
bool sha256File(const std::string& path, std::string& hexDigest);

}  // namespace kv
