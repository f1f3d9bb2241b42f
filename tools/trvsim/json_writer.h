// A small streaming JSON writer for the decoder's summary and the control replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trvsim {

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view value);
    JsonWriter& Number(int64_t value);
    JsonWriter& Unsigned(uint64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Shorthands for a key and its value.
    JsonWriter& Field(std::string_view key, std::string_view value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, const char* value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, int64_t value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, int value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, uint64_t value) { return Key(key).Unsigned(value); }
    JsonWriter& Field(std::string_view key, uint32_t value) { return Key(key).Unsigned(value); }
    JsonWriter& Field(std::string_view key, bool value) { return Key(key).Bool(value); }

    const std::string& Text() const { return out_; }

private:
    void BeforeValue();
    std::string out_;
    std::vector<bool> hasItem_;  // one entry per open container
    bool afterKey_ = false;
};

// Quotes a text as a JSON string; bytes that are not printable ASCII are written as \u00XX.
std::string JsonQuote(std::string_view text);

}  // namespace trvsim
