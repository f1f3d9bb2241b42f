/*
 * Builds JSON by appending to one string. Each value method first calls BeforeValue, which uses a
 * stack with one flag per open container to decide whether a comma is needed; Key sets afterKey_
 * so that the value following it is written without a comma.
 */
#include "json_writer.h"

#include <cstdio>

namespace trvsim {

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                // Job texts are bytes of the ANSI code page; each byte is shown as its own code point.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::BeforeValue() {
    // A value that follows its key belongs to the key's item, so it writes no comma and leaves the
    // container's flag alone.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At top level, with no container open, no comma is ever written; inside a container, every
    // item after the first is preceded by one.
    if (!hasItem_.empty()) {
        if (hasItem_.back()) out_ += ',';
        hasItem_.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    hasItem_.push_back(false);
    return *this;
}
// Closing does not call BeforeValue, because the enclosing container counted this container as an
// item when it was opened.
JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    hasItem_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    hasItem_.push_back(false);
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    hasItem_.pop_back();
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += JsonQuote(key);
    out_ += ':';
    afterKey_ = true;
    return *this;
}
JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    out_ += JsonQuote(value);
    return *this;
}
JsonWriter& JsonWriter::Number(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}
JsonWriter& JsonWriter::Unsigned(uint64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

}  // namespace trvsim
