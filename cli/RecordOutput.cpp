#include "cli/RecordOutput.h"

#include "cli/ConsoleOutput.h"
#include "text/CodePageUtf8.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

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

// Larger than the console output's buffer, which then writes each piece straight out
// instead of copying it once more.
constexpr std::size_t SpillSize = 128 * 1024;

} // namespace

TRecordOutput::TRecordOutput(TOutputFormat format) : Format(format) {
    Out.reserve(SpillSize + 1024);
    if (Json()) Out = "{\"format\":1";
}

void TRecordOutput::TopInt(std::string_view key, std::int64_t value) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":").append(std::to_string(value));
}

void TRecordOutput::TopText(std::string_view key, std::string_view text) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":");
    Escaped(Out, Format, text, false);
}

void TRecordOutput::TopBool(std::string_view key, bool value) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":").append(value ? "true" : "false");
}

void TRecordOutput::SetLeads(std::span<const std::string_view> columns) {
    // What comes before each value: in JSON its key, in TSV the tab after the previous one.
    Leads.clear();
    for (std::size_t k = 0; k < columns.size(); ++k)
        Leads.push_back(Json() ? (k == 0 ? "\"" : ",\"") + std::string(columns[k]) + "\":"
                               : std::string(k == 0 ? "" : "\t"));
}

void TRecordOutput::BeginList(std::string_view key, std::span<const std::string_view> columns) {
    SetLeads(columns);
    if (Json()) {
        if (Listed) Out.append(Records == 0 ? "]" : "\n]");
        Listed = true;
        Records = 0;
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
    if (!Json()) return;
    if (!Outer.empty())
        Out.append(Records == 0 ? "{" : ",{");
    else
        Out.append(One ? "{" : Records == 0 ? "\n{" : ",\n{");
}

void TRecordOutput::BeginRecords(std::span<const std::string_view> columns) {
    NextColumn();
    Out += '[';
    Outer.push_back({std::move(Leads), Column, Records});
    SetLeads(columns);
    Records = 0;
}

void TRecordOutput::EndRecords() {
    Out += ']';
    Leads = std::move(Outer.back().Leads);
    Column = Outer.back().Column;
    Records = Outer.back().Records;
    Outer.pop_back();
}

void TRecordOutput::Escaped(std::string& out, TOutputFormat format, std::string_view text,
                            bool inList) {
    const bool json = format == TOutputFormat::ofJson;
    const TEscapes& escapes = json ? Tables().Json : inList ? Tables().TsvItem : Tables().Tsv;
    if (json) out += '"';
    // Runs of bytes that stand for themselves go in whole: most names and paths are ASCII.
    std::size_t plain = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::string_view form = escapes.Of(text[k]);
        if (form.size() == 1 && form[0] == text[k]) continue;
        out.append(text.substr(plain, k - plain)).append(form);
        plain = k + 1;
    }
    out.append(text.substr(plain));
    if (json) out += '"';
}

void TRecordOutput::Number(std::int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    Out.append(digits, static_cast<std::size_t>(end - digits));
}

void TRecordOutput::Int(std::int64_t value) {
    NextColumn();
    Number(value);
}

void TRecordOutput::Text(std::string_view text) {
    NextColumn();
    Escaped(Out, Format, text, false);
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
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0) Out += ',';
        Number(values[k]);
    }
    if (Json()) Out += ']';
}

void TRecordOutput::BeginItems() {
    NextColumn();
    Items = 0;
    if (Json()) Out += '[';
}

void TRecordOutput::Item(std::string_view text) {
    if (Items++ > 0) Out += ',';
    Escaped(Out, Format, text, true);
}

void TRecordOutput::ItemList(std::span<const std::int32_t> which, const TItemForms& forms) {
    NextColumn();
    // Sized first and copied in: a listing writes millions of these items.
    const std::size_t brackets = Json() ? 2 : 0;
    std::size_t size = brackets;
    for (const std::int32_t k : which) {
        const auto i = static_cast<std::size_t>(k);
        size += forms.At[i + 1] - forms.At[i];
    }
    if (!which.empty()) --size; // no comma before the first
    const std::size_t start = Out.size();
    Out.resize(start + size);
    char* at = Out.data() + start;
    if (Json()) *at++ = '[';
    for (std::size_t n = 0; n < which.size(); ++n) {
        const auto i = static_cast<std::size_t>(which[n]);
        const std::size_t from = forms.At[i] + (n == 0 ? 1 : 0);
        std::memcpy(at, forms.Table.data() + from, forms.At[i + 1] - from);
        at += forms.At[i + 1] - from;
    }
    if (Json()) *at = ']';
}

void TItemForms::AddText(std::string_view text) {
    Table += ',';
    TRecordOutput::Escaped(Table, Format, text, true);
    At.push_back(static_cast<std::uint32_t>(Table.size()));
}

void TItemForms::AddInt(std::int64_t value) {
    Table.append(",").append(std::to_string(value));
    At.push_back(static_cast<std::uint32_t>(Table.size()));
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
