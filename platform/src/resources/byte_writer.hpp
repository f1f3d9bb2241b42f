// Little-endian writer for resource data, the counterpart of ByteReader.
#pragma once

#include <string>
#include <vector>

#include "plat/resource.h"

namespace plat::res {

// Appends to one growing vector; every value goes low byte first, whatever the host's order, in
// the little-endian layout ByteReader reads.
class ByteWriter {
public:
    std::vector<BYTE>& bytes() { return out_; }
    size_t size() const { return out_.size(); }
    void U8(BYTE v) { out_.push_back(v); }
    void U16(WORD v) {
        out_.push_back(BYTE(v));
        out_.push_back(BYTE(v >> 8));
    }
    void U32(DWORD v) {
        U16(WORD(v));
        U16(WORD(v >> 16));
    }
    void I16(SHORT v) { U16(static_cast<WORD>(v)); }
    void String(const std::u16string& s) {
        for (char16_t c : s) U16(c);
        U16(0);
    }
    void NameOrOrdinal(const ResName& n) {
        if (n.isOrdinal) {
            U16(0xFFFF);
            U16(n.ordinal);
        } else {
            String(n.text);
        }
    }
    void Raw(const BYTE* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    // Pads with zero bytes to a multiple of the alignment counted from the start of the output: at
    // size 26, Align(4) adds two.
    void Align(size_t alignment) {
        while (out_.size() % alignment) out_.push_back(0);
    }
    // Overwrites a word written earlier (counts known only at the end).
    void PatchU16(size_t offset, WORD v) {
        // The word at offset and offset+1 must already have been written.
        out_[offset] = BYTE(v);
        out_[offset + 1] = BYTE(v >> 8);
    }

private:
    std::vector<BYTE> out_;
};

} // namespace plat::res
