// What the firmware suites share: the maker's signing key and the firmware settings.
#pragma once

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <string>

#include "plat/platform.h"

namespace statustest {

// The maker's signing key: an Ed25519 key made for the suite.
class SigningKey {
public:
    SigningKey() {
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (context && EVP_PKEY_keygen_init(context) == 1) EVP_PKEY_keygen(context, &key_);
        EVP_PKEY_CTX_free(context);
    }
    ~SigningKey() { EVP_PKEY_free(key_); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // The public key as the setting holds it: 64 hexadecimal digits.
    std::u16string PublicHex() const {
        unsigned char raw[32];
        size_t length = sizeof raw;
        if (!key_ || EVP_PKEY_get_raw_public_key(key_, raw, &length) != 1) return u"";
        std::u16string hex;
        for (unsigned char b : raw) {
            hex.push_back(u"0123456789abcdef"[b >> 4]);
            hex.push_back(u"0123456789abcdef"[b & 15]);
        }
        return hex;
    }
    std::string Sign(const std::string& bytes) const {
        std::string signature(64, '\0');
        size_t length = signature.size();
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        bool ok = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
                  EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                 reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
        EVP_MD_CTX_free(context);
        return ok ? signature : std::string();
    }

    // The signature of a firmware offer: the statement that binds the list, the group, the
    // version and the file name to the file's bytes, as the maker writes it.
    std::string SignOffer(const std::string& list, const std::string& group, unsigned version, const std::string& file,
                          const std::string& bytes) const {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
        std::string hex;
        for (unsigned char b : digest) {
            hex.push_back("0123456789abcdef"[b >> 4]);
            hex.push_back("0123456789abcdef"[b & 15]);
        }
        return Sign("Trelvo firmware offer 1\nlist=" + list + "\ngroup=" + group + "\nversion=" +
                    std::to_string(version) + "\nfile=" + file + "\nsha256=" + hex + "\n");
    }

private:
    EVP_PKEY* key_ = nullptr;
};

void SetFirmwareSetting(const char16_t* name, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\Firmware", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD((value.size() + 1) * 2));
    RegCloseKey(key);
}

} // namespace statustest
