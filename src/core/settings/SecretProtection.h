#pragma once
// Protects the two secrets config.ini keeps (the remembered login digest and
// the proxy password), so the file alone does not give them away. The
// operating system's mechanism lies behind this interface (platform/).
#include <optional>
#include <string>

namespace tilvaro {

class SecretProtection {
public:
    virtual ~SecretProtection() = default;
    /// The protected form of a value, marked so that it can be told from a
    /// plain one. Empty when the value cannot be protected.
    virtual std::string protect(const std::string& plain) = 0;
    /// The plain value of a protected form; nothing when the text is not in
    /// protected form or cannot be unprotected.
    virtual std::optional<std::string> unprotect(const std::string& stored) = 0;
    /// Whether a stored text is in protected form (whether or not it opens).
    virtual bool isProtected(const std::string& stored) const = 0;
};

} // namespace tilvaro
