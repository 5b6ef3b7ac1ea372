#include "cli/RecordOutput.h"

#include "cli/ConsoleOutput.h"
#include "text/CodePageUtf8.h"

#include <array>
#include <cstdint>

namespace {

// How each byte of a code page text stands in a field: its UTF-8 form or its escape.
struct TEscapes {
    std::array<std::array<char, 6>, 256> Form{};
    std::array<std::uint8_t, 256> Length{};

    void Set(unsigned byte, std::string_view form) {
        for (std::size_t k = 0; k < form.size(); ++k)
            Form[byte][k] = form[k];
        Length[byte] = static_cast<std::uint8_t>(form.size());
    }
    std::string_view Of(char c) const {
        const auto b = static_cast<std::uint8_t>(c);
        return {Form[b].data(), Length[b]};
    }
};

constexpr char Hex[] = "0123456789abcdef";

bool IsControl(unsigned b) {
    return b < 32 || b == 127;
}

// Json: the string escapes. Tsv: the field escapes; TsvItem also those of a list item.
struct TEscapeTables {
    TEscapes Json, Tsv, TsvItem;
};

TEscapeTables MakeTables() {
    TEscapeTables t;
    for (unsigned b = 0; b < 256; ++b) {
        const std::string plain = CodePageToUtf8(std::string(1, static_cast<char>(b)));
        const std::string hex = {Hex[b >> 4], Hex[b & 15]};
        t.Json.Set(b, IsControl(b) ? "\\u00" + hex : plain);
        t.Tsv.Set(b, IsControl(b) ? "\\x" + hex : plain);
    }
    t.Json.Set('"', "\\\"");
    t.Json.Set('\\', "\\\\");
    t.Tsv.Set('\\', "\\\\");
    t.Tsv.Set('\t', "\\t");
    t.Tsv.Set('\n', "\\n");
    t.Tsv.Set('\r', "\\r");
    t.TsvItem = t.Tsv;
    t.TsvItem.Set(',', "\\,");
    return t;
}

const TEscapeTables& Tables() {
    static const TEscapeTables tables = MakeTables();
    return tables;
}

// Large enough that the console output takes it in a few big pieces.
constexpr std::size_t SpillSize = 32 * 1024;

} // namespace

TRecordOutput::TRecordOutput(TOutputFormat format) : Format(format) {
    if (Json()) Out = "{\"format\":1";
}

void TRecordOutput::TopInt(std::string_view key, std::int64_t value) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":").append(std::to_string(value));
}

void TRecordOutput::TopText(std::string_view key, std::string_view text) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":");
    Escaped(text, false);
}

void TRecordOutput::TopBool(std::string_view key, bool value) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":").append(value ? "true" : "false");
}

void TRecordOutput::BeginList(std::string_view key, std::span<const std::string_view> columns) {
    Columns = columns;
    if (Json()) {
        Out.append(",\"").append(key).append("\":[");
        return;
    }
    for (std::size_t k = 0; k < columns.size(); ++k)
        Out.append(k == 0 ? "" : "\t").append(columns[k]);
    Out += '\n';
}

void TRecordOutput::BeginOne(std::string_view key, std::span<const std::string_view> columns) {
    BeginList(key, columns);
    One = true;
    if (Json()) Out.pop_back(); // the "[" of a list
}

void TRecordOutput::BeginRecord() {
    Column = 0;
    if (Json()) Out.append(One ? "{" : Records == 0 ? "\n{" : ",\n{");
}

void TRecordOutput::NextColumn() {
    if (Json()) {
        Out.append(Column == 0 ? "\"" : ",\"").append(Columns[Column]).append("\":");
    } else if (Column > 0) {
        Out += '\t';
    }
    ++Column;
}

void TRecordOutput::Escaped(std::string_view text, bool inList) {
    const TEscapes& escapes = Json() ? Tables().Json : inList ? Tables().TsvItem : Tables().Tsv;
    if (Json()) Out += '"';
    for (const char c : text)
        Out.append(escapes.Of(c));
    if (Json()) Out += '"';
}

void TRecordOutput::Int(std::int64_t value) {
    NextColumn();
    Out.append(std::to_string(value));
}

void TRecordOutput::Text(std::string_view text) {
    NextColumn();
    Escaped(text, false);
}

void TRecordOutput::Bool(bool value) {
    NextColumn();
    Out.append(value ? "true" : "false");
}

void TRecordOutput::Null() {
    NextColumn();
    Out.append(Json() ? "null" : "\\N");
}

void TRecordOutput::IntList(std::span<const std::int32_t> values) {
    NextColumn();
    if (Json()) Out += '[';
    for (std::size_t k = 0; k < values.size(); ++k)
        Out.append(k == 0 ? "" : ",").append(std::to_string(values[k]));
    if (Json()) Out += ']';
}

void TRecordOutput::BeginItems() {
    NextColumn();
    Items = 0;
    if (Json()) Out += '[';
}

void TRecordOutput::Item(std::string_view text) {
    if (Items++ > 0) Out += ',';
    Escaped(text, true);
}

void TRecordOutput::EndItems() {
    if (Json()) Out += ']';
}

void TRecordOutput::EndRecord() {
    Out += Json() ? '}' : '\n';
    ++Records;
    if (Out.size() >= SpillSize) Spill();
}

void TRecordOutput::End() {
    if (Json()) {
        if (One && Records == 0) Out.append("null");
        if (!One) Out.append(Records == 0 ? "]" : "\n]");
        Out.append("}\n");
    }
    Spill();
}

void TRecordOutput::Spill() {
    WriteChars(Out);
    Out.clear();
}
