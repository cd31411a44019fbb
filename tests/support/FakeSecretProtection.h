#pragma once
// A stand-in for the user's secret protection: reversible without any key, so
// tests can see what was protected. Not protection at all; tests only.
#include "core/settings/SecretProtection.h"

#include <string>

namespace tilvaro::testing {

class FakeSecretProtection final : public SecretProtection {
public:
    static constexpr const char* kMarker = "fake:";
    bool failProtect = false; // protect() gives nothing, as without a key
    int protectCalls = 0;

    std::string protect(const std::string& plain) override
    {
        ++protectCalls;
        if (failProtect)
            return {};
        static const char hex[] = "0123456789abcdef";
        std::string out = kMarker;
        for (unsigned char c : plain) {
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out;
    }

    std::optional<std::string> unprotect(const std::string& stored) override
    {
        if (!isProtected(stored))
            return std::nullopt;
        const std::string h = stored.substr(std::string(kMarker).size());
        if (h.size() % 2 != 0)
            return std::nullopt;
        std::string out;
        for (size_t i = 0; i < h.size(); i += 2) {
            const int a = digit(h[i]);
            const int b = digit(h[i + 1]);
            if (a < 0 || b < 0)
                return std::nullopt;
            out += static_cast<char>(a * 16 + b);
        }
        return out;
    }

    bool isProtected(const std::string& stored) const override { return stored.rfind(kMarker, 0) == 0; }

private:
    static int digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }
};

} // namespace tilvaro::testing
