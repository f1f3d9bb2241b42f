// trvctl reg get|set|delete HKLM|HKCU\PATH [VALUE]: the machine root's registry.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "value_text.hpp"

namespace trvctl {
namespace {

// "HKLM\Software\X" into its root and the path below it.
bool SplitKeyPath(const std::string& text, HKEY* root, std::u16string* path) {
    // Only HKLM, HKCU and HKU (or their long names) are roots, in any case; "hkcu\Software\X"
    // gives HKEY_CURRENT_USER and "Software\X", and a text with no backslash gives an empty path.
    size_t slash = text.find('\\');
    std::string head = text.substr(0, slash);
    for (char& c : head) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (head == "HKLM" || head == "HKEY_LOCAL_MACHINE") *root = HKEY_LOCAL_MACHINE;
    else if (head == "HKCU" || head == "HKEY_CURRENT_USER") *root = HKEY_CURRENT_USER;
    else if (head == "HKU" || head == "HKEY_USERS") *root = HKEY_USERS;
    else return false;
    *path = slash == std::string::npos ? std::u16string() : Wide(text.substr(slash + 1));
    return true;
}

// The first query asks only for the size, the second reads into a buffer of that size; the vector
// is cut to the size the second call reports, and its result is left in rc for the caller.
std::vector<BYTE> QueryValue(HKEY key, const std::u16string& name, DWORD* type, LONG* rc) {
    DWORD size = 0;
    *rc = RegQueryValueExW(key, name.c_str(), nullptr, type, nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (*rc == ERROR_SUCCESS)
        *rc = RegQueryValueExW(key, name.c_str(), nullptr, type, bytes.data(), &size);
    bytes.resize(size);
    return bytes;
}

int Get(HKEY root, const std::u16string& path, const std::string& keyText,
        const std::vector<std::string>& words) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return Failed("opening " + keyText, rc);
    // Three words (action, key, value) read one value; two list the whole key.
    if (words.size() == 3) {
        DWORD type = 0;
        std::vector<BYTE> bytes = QueryValue(key, Wide(words[2]), &type, &rc);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return Failed("reading " + words[2] + " of " + keyText, rc);
        std::printf("%s\n", FormatValue(type, bytes).c_str());
        return kOk;
    }
    // The whole key: its values, then its subkeys.
    // Ended by "no more items"; any other answer is the key's failure, not its end.
    std::string listing;
    // A value name can be up to 16383 characters, so this buffer takes any of them; nameSize is
    // reset on each pass because the call overwrites it.
    for (DWORD i = 0;; ++i) {
        WCHAR name[16384];
        DWORD nameSize = 16384, type = 0;
        rc = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) break;
        std::u16string valueName(name, nameSize);
        std::vector<BYTE> bytes = QueryValue(key, valueName, &type, &rc);
        // A failed read ends the loop with rc not equal to ERROR_NO_MORE_ITEMS, so the subkey loop
        // below is skipped and the failure is reported.
        if (rc != ERROR_SUCCESS) break;
        listing += (valueName.empty() ? "(default)" : Utf8(valueName)) + " = " + FormatValue(type, bytes) + "\n";
    }
    // This runs only after the value loop reached its end; a key name is at most 255 characters
    // plus the terminator.
    for (DWORD i = 0; rc == ERROR_NO_MORE_ITEMS; ++i) {
        WCHAR name[256];
        DWORD nameSize = 256;
        LONG next = RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (next != ERROR_SUCCESS) {
            // The end of the subkeys is turned into success, so only a real enumeration error
            // reaches the failure below.
            rc = next == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : next;
            break;
        }
        listing += "[" + Utf8(std::u16string(name, nameSize)) + "]\n";
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return Failed("reading " + keyText, rc);
    std::fputs(listing.c_str(), stdout);
    return kOk;
}

} // namespace

int RunReg(Args& args) {
    const auto& words = args.Words();
    if (words.empty()) return BadArgs("reg needs get, set or delete");
    std::string action = words[0];
    if (action != "get" && action != "set" && action != "delete")
        return BadArgs("unknown reg command " + action);
    TypedValue value;
    // The value option is taken before Finish, so only set accepts it; get and delete leave it to
    // Finish.
    if (action == "set")
        if (int rc = TakeValueOption(args, &value)) return rc;
    if (int rc = args.Finish()) return rc;
    const auto& rest = args.Words();
    // Words count the action too: set needs key and value, get and delete take a key and an
    // optional value.
    bool sizeOk = action == "set" ? rest.size() == 3 : rest.size() == 2 || rest.size() == 3;
    if (!sizeOk)
        return BadArgs(action == "set" ? "usage: reg set HKLM|HKCU\\PATH VALUE (--dword N | --sz TEXT | --binary HEX)"
                                       : "usage: reg " + action + " HKLM|HKCU\\PATH [VALUE]");
    HKEY root = nullptr;
    std::u16string path;
    if (!SplitKeyPath(rest[1], &root, &path))
        return BadArgs("a key path starts with HKLM, HKCU or HKU: " + rest[1]);

    if (action == "get") return Get(root, path, rest[1], rest);
    if (action == "set") {
        HKEY key = nullptr;
        // RegCreateKeyExW also creates any missing keys of the path, so set can write under a key
        // that does not exist yet.
        LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        if (rc != ERROR_SUCCESS) return Failed("opening " + rest[1], rc);
        rc = RegSetValueExW(key, Wide(rest[2]).c_str(), 0, value.type, value.bytes.data(),
                            static_cast<DWORD>(value.bytes.size()));
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) return Failed("writing " + rest[2] + " of " + rest[1], rc);
        return kOk;
    }
    // With a value name only that value goes; the key is opened just with KEY_SET_VALUE for it.
    if (rest.size() == 3) {
        HKEY key = nullptr;
        LONG rc = RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, &key);
        if (rc == ERROR_SUCCESS) {
            rc = RegDeleteValueW(key, Wide(rest[2]).c_str());
            RegCloseKey(key);
        }
        if (rc != ERROR_SUCCESS) return Failed("deleting " + rest[2] + " of " + rest[1], rc);
        return kOk;
    }
    // Without a value name the key itself is deleted.
    LONG rc = RegDeleteKeyW(root, path.c_str());
    if (rc == ERROR_ACCESS_DENIED)
        return Failed("deleting " + rest[1] +
                      ": access denied (a key with subkeys cannot be deleted, and machine keys "
                      "need an administrator)");
    if (rc != ERROR_SUCCESS) return Failed("deleting " + rest[1], rc);
    return kOk;
}

} // namespace trvctl
