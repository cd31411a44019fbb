#pragma once
// scrypt (RFC 7914) with PBKDF2-HMAC-SHA256 from OpenSSL around our own
// ROMix. OpenSSL's ROMix is written for every processor; on x86-64 this one
// keeps the Salsa20/8 state in SIMD registers (SSE2, or AVX-512 where the
// processor has it), which takes about half off the data file's key
// derivation, the largest part of opening a data file.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tilvaro {

/// Derives out.size() bytes. N = 2^log2N (1..63), r and p at least 1.
/// Returns false, leaving out unspecified, when the work memory (128 r N
/// bytes) cannot be had or the parameters are impossible.
bool Scrypt(std::string_view passphrase, std::span<const uint8_t> salt, unsigned log2N, uint32_t r,
            uint32_t p, std::span<uint8_t> out);

/// The forms of the mixing this build has for this processor, so tests can
/// hold each of them to the same results. Best is the fastest available.
enum class ScryptMixer { Best, Portable, Sse2, Avx512 };
const std::vector<ScryptMixer>& AvailableScryptMixers();
ScryptMixer BestScryptMixer();
bool ScryptWith(ScryptMixer mixer, std::string_view passphrase, std::span<const uint8_t> salt, unsigned log2N,
                uint32_t r, uint32_t p, std::span<uint8_t> out);

} // namespace tilvaro
