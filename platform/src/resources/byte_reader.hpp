// A bounds-checked cursor over little-endian resource data. Every read fails (and poisons the
// reader) instead of reading past the end, so parsers check ok() once at the end of a step.
#pragma once

#include <cstring>
#include <string>

#include "plat/resource.h"
#include "plat/types.h"

namespace plat::res {

class ByteReader {
public:
    ByteReader(const void* data, size_t size)
        : base_(static_cast<const BYTE*>(data)), size_(data ? size : 0) {}

    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    const BYTE* base() const { return base_; }
    const BYTE* here() const { return base_ + pos_; }

    bool Seek(size_t offset) {
        if (!ok_ || offset > size_) return ok_ = false;
        pos_ = offset;
        return true;
    }
    bool Skip(size_t n) { return n <= remaining() ? Seek(pos_ + n) : (ok_ = false); }
    // Moves to the next multiple of the given alignment (from the start of the data).
    bool Align(size_t alignment) {
        size_t next = (pos_ + alignment - 1) / alignment * alignment;
        return next <= size_ ? Seek(next) : (ok_ = false);
    }

    BYTE U8() { return Read<BYTE>(); }
    WORD U16() { return Read<WORD>(); }
    DWORD U32() { return Read<DWORD>(); }
    SHORT I16() { return static_cast<SHORT>(Read<WORD>()); }

    // A zero-terminated UTF-16 string; fails when the terminator is missing.
    std::u16string String() {
        std::u16string s;
        while (ok_) {
            WORD c = U16();
            if (!ok_ || c == 0) break;
            s.push_back(static_cast<char16_t>(c));
        }
        return s;
    }
    // A name field: 0x0000 none, 0xFFFF followed by an ordinal, else a terminated string.
    ResName NameOrOrdinal() {
        ResName n;
        WORD first = Peek16();
        if (!ok_) return n;
        if (first == 0xFFFF) {
            U16();
            n.isOrdinal = true;
            n.ordinal = U16();
        } else {
            n.text = String();
        }
        return n;
    }
    // Bytes that the caller wants as a span; nullptr (and a failed reader) when they are not there.
    const BYTE* Bytes(size_t n) {
        if (n > remaining()) {
            ok_ = false;
            return nullptr;
        }
        const BYTE* p = here();
        pos_ += n;
        return p;
    }

private:
    WORD Peek16() {
        if (remaining() < 2) {
            ok_ = false;
            return 0;
        }
        WORD v;
        std::memcpy(&v, here(), 2);
        return v;
    }
    template <class T> T Read() {
        T v{};
        if (remaining() < sizeof(T)) {
            ok_ = false;
            return v;
        }
        std::memcpy(&v, here(), sizeof(T));
        pos_ += sizeof(T);
        return v;
    }

    const BYTE* base_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace plat::res
