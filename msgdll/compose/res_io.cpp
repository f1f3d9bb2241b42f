/*
 * Converts between compiled resource files and lists of OwnedEntry. ReadResFile loads the whole
 * file and copies each entry that ForEachEntry reports into owned buffers. WriteResFile builds the
 * whole file in memory, an empty entry followed by the given entries in order, and writes it at
 * once.
 */
#include "res_io.hpp"

#include <fstream>
#include <iterator>

#include "byte_writer.hpp"
#include "res_file.hpp"

namespace compose {

bool ReadResFile(const std::string& path, std::vector<OwnedEntry>* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = plat::res::ForEachEntry(bytes.data(), bytes.size(), [&](const plat::res::ResEntry& e) {
        OwnedEntry o;
        o.type = e.type;
        o.name = e.name;
        o.language = e.language;
        o.memoryFlags = e.memoryFlags;
        o.data.assign(e.data, e.data + e.dataSize);
        out->push_back(std::move(o));
        return true;
    });
    // Entries copied before the damage was found stay in out.
    if (!ok) *error = "damaged resource file " + path;
    return ok;
}

bool WriteResFile(const std::string& path, const std::vector<OwnedEntry>& entries,
                  std::string* error) {
    plat::res::ByteWriter w;
    auto entry = [&w](const plat::ResName& type, const plat::ResName& name, WORD flags,
                      WORD language, const std::vector<BYTE>& data) {
        plat::res::ByteWriter head;
        head.NameOrOrdinal(type);
        head.NameOrOrdinal(name);
        // The fields after the names start on a 4-byte boundary of the header (which itself
        // starts after the two size words).
        while ((head.size() + 8) % 4) head.U8(0);
        // If the two names take 10 bytes, (10 + 8) % 4 is 2, so two zero bytes are added before
        // these fields.
        head.U32(0); // data version
        head.U16(flags);
        head.U16(language);
        head.U32(0); // version
        head.U32(0); // characteristics
        w.U32(static_cast<DWORD>(data.size()));
        // The header size counts the two size words themselves, hence the +8; the data size
        // excludes the padding that Align(4) adds after the data.
        w.U32(static_cast<DWORD>(head.size() + 8));
        w.Raw(head.bytes().data(), head.size());
        w.Raw(data.data(), data.size());
        w.Align(4);
    };
    // The all-zero empty entry comes first, before any real entry.
    entry(plat::ResName::Ordinal(0), plat::ResName::Ordinal(0), 0, 0, {});
    for (const auto& e : entries) entry(e.type, e.name, e.memoryFlags, e.language, e.data);
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    outFile.write(reinterpret_cast<const char*>(w.bytes().data()),
                  static_cast<std::streamsize>(w.size()));
    // The stream state catches both a failed open and a failed write.
    if (!outFile) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace compose
