#pragma once
// Protects stored secrets with AES-256-GCM under a random key of the user's
// own, kept in a file only the user can read. The program folder may be shared
// or copied; the key stays in the user's configuration folder, so config.ini
// alone does not give the secrets away.
//
// Protected text: "tvp1:" + base64(12-byte nonce | ciphertext | 16-byte tag),
// with the marker as additional authenticated data.
#include "core/settings/SecretProtection.h"

#include <optional>
#include <string>

namespace tilvaro::platform {

class LinuxSecretProtection final : public tilvaro::SecretProtection {
public:
    static constexpr const char* kMarker = "tvp1:";
    static constexpr const char* kKeyFileName = "secret.key";

    /// The key lives in configDir; empty means $XDG_CONFIG_HOME/tilvaro
    /// (~/.config/tilvaro).
    explicit LinuxSecretProtection(std::string configDir = {});

    /// Creates the folder (mode 0700) and the key (mode 0600) on first use. A
    /// key file that is damaged (not 32 bytes, not a plain file) is kept aside
    /// as secret.key.damaged and a new key made. Empty when no key can be had.
    std::string protect(const std::string& plain) override;
    /// Nothing when the text is not in protected form, the key is missing or
    /// damaged, or the text was not made with this key or was changed.
    std::optional<std::string> unprotect(const std::string& stored) override;
    bool isProtected(const std::string& stored) const override;

    const std::string& configDir() const { return dir_; }
    std::string keyPath() const;

    /// $XDG_CONFIG_HOME/tilvaro, or $HOME/.config/tilvaro.
    static std::string DefaultConfigDir();

private:
    enum class KeyState { Ok, Missing, Damaged };
    KeyState readKey(std::string& key) const;
    bool createKey(std::string& key);

    std::string dir_;
};

} // namespace tilvaro::platform
