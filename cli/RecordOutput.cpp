/*
 * Writes records as JSON or as tab-separated lines into the buffer Out, which goes to the console
 * output in large pieces. The calls come in a fixed order: top values, then BeginList or BeginOne,
 * then for each record BeginRecord, its values in column order and EndRecord, and End last. Each
 * value first goes through NextColumn, which writes the key or tab prepared in Leads, so a skipped
 * value shifts the later ones to the wrong column. Texts are escaped byte by byte from tables
 * built once.
 */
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
        // The length alone says how much of a form counts. In Tsv a tab first gets the four bytes
        // \x09 and then the two of \t; the leftover 09 stays in the array unused.
        Length[byte] = static_cast<std::uint8_t>(form.size());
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
    // Copied once Tsv is complete, so list items get each field escape and, on top, one for the
    // comma that separates items.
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
    if (Json()) Out.append("{\"format\":1");
}

void TRecordOutput::TopInt(std::string_view key, std::int64_t value) {
    if (!Json()) return;
    Out.append(",\"").append(key).append("\":").append(std::to_string(value));
}

void TRecordOutput::TopText(std::string_view key, std::string_view text) {
    if (!Json()) return;
    // The leading comma is right because "format" already stands first. Top values must precede
    // the first list, which stays open until the next BeginList or End.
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
    SlotLeads();
}

// The slots are used for all leads or for none: after the first that does not fit, NextColumn
// appends the strings from Leads instead.
void TRecordOutput::SlotLeads() {
    LeadSlots.Clear();
    LeadsSlotted = true;
    for (const std::string& lead : Leads)
        LeadsSlotted = LeadsSlotted && LeadSlots.Add(lead);
}

void TRecordOutput::NextColumn() {
    if (LeadsSlotted)
        Out.Used(LeadSlots.CopyWhole(Column, Out.Room(LeadSlots.SlotSize)));
    else
        Out.append(Leads[Column]);
    ++Column;
}

void TRecordOutput::BeginList(std::string_view key, std::span<const std::string_view> columns) {
    SetLeads(columns);
    if (Json()) {
        // A list is closed only when the next one begins or at End; its count of records decides
        // whether the bracket gets its own line.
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
    // One stays set and End then closes no list, so this has to be the last section.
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
    // Must run while Leads still holds the outer columns; it also moves Column on, so the saved
    // value is already that of the column after the nested list.
    NextColumn();
    Out += '[';
    Outer.push_back({std::move(Leads), Column, Records});
    SetLeads(columns);
    Records = 0;
}

void TRecordOutput::EndRecords() {
    Out += ']';
    Leads = std::move(Outer.back().Leads);
    // The slots still hold the inner leads and are filled again from the restored ones.
    SlotLeads();
    Column = Outer.back().Column;
    Records = Outer.back().Records;
    Outer.pop_back();
}

void TRecordOutput::Escaped(TTextBuffer& out, TOutputFormat format, std::string_view text,
                            bool inList) {
    const bool json = format == TOutputFormat::ofJson;
    const TEscapes& escapes = json ? Tables().Json : inList ? Tables().TsvItem : Tables().Tsv;
    // Each byte's form copied whole and counted by its length: no byte needs more room than
    // a form.
    char* at = out.Room(text.size() * sizeof escapes.Form[0] + 2);
    if (json) *at++ = '"';
    for (const char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        // An "a" copies six bytes but moves on by one, so the next form overwrites the rest.
        std::memcpy(at, escapes.Form[b].data(), sizeof escapes.Form[b]);
        at += escapes.Length[b];
    }
    if (json) *at++ = '"';
    out.Used(at);
}

void TRecordOutput::Number(std::int64_t value) {
    // The longest value, the smallest 64-bit number, takes 20 characters, so the conversion cannot
    // fail.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    Out.append({digits, static_cast<std::size_t>(end - digits)});
}

void TRecordOutput::Int(std::int64_t value) {
    NextColumn();
    Number(value);
}

// Goes out unescaped: the caller must pass only characters that need no escape in either format.
void TRecordOutput::Digits(std::string_view digits) {
    NextColumn();
    Out.append(digits);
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
    // A text cannot be mistaken for this \N, because its own backslash is doubled.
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

void TRecordOutput::ItemList(std::span<const std::int32_t> which, const TItemForms& forms,
                             std::size_t part) {
    NextColumn();
    if (Json()) Out += '[';
    const auto formOf = [&](std::int32_t k) {
        // With 2 parts per item, part 1 of item 3 is form 7.
        return static_cast<std::size_t>(k) * forms.Parts + part;
    };
    // Out can be empty here in TSV, when the first column follows a spill; there is then no byte
    // before the list to borrow, and the other branch is taken.
    if (!which.empty() && forms.Slotted && !Out.empty()) {
        // Room for a whole slot per item, each copied whole and counted by its length: a
        // listing writes millions. The first goes in one byte early, its comma over the
        // byte before the list, which is then put back.
        char* const start = Out.Room(which.size() * forms.Slots.SlotSize) - 1;
        const char before = *start;
        // In JSON the forms ",5" and ",7" first give ",5,7" over the "[", and putting it back
        // leaves "[5,7".
        char* at = start;
        for (const std::int32_t k : which)
            at = forms.Slots.CopyWhole(formOf(k), at);
        *start = before;
        Out.Used(at);
    } else if (!which.empty()) {
        Out.append(forms.Form(formOf(which[0])).substr(1));
        for (const std::int32_t k : which.subspan(1))
            Out.append(forms.Form(formOf(k)));
    }
    if (Json()) Out += ']';
}

std::string_view TItemForms::Form(std::size_t k) const {
    // At holds one offset more than there are forms: ",5" and ",12" give 0, 2 and 5.
    return Slotted ? Slots.View(k) : std::string_view(Table).substr(At[k], At[k + 1] - At[k]);
}

void TItemForms::Add(std::string_view form) {
    if (Slotted && Slots.Add(form)) return;
    if (Slotted) { // the first that does not fit: every form goes into the table
        Slotted = false;
        At.push_back(0);
        for (std::size_t k = 0; k < Slots.Size(); ++k) {
            Table.append(Slots.View(k));
            At.push_back(static_cast<std::uint32_t>(Table.size()));
        }
        Slots.Clear();
    }
    Table.append(form);
    At.push_back(static_cast<std::uint32_t>(Table.size()));
}

void TItemForms::AddText(std::string_view text) {
    TTextBuffer form;
    form += ',';
    // Format must be that of the output that uses the forms, since ItemList copies them as they
    // are.
    TRecordOutput::Escaped(form, Format, text, true);
    Add(form.View());
}

void TItemForms::AddInt(std::int64_t value) {
    Add("," + std::to_string(value));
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
        // A BeginOne without a record becomes null, so its key still has a value; an empty list
        // closes as [].
        if (One && Records == 0) Out.append("null");
        if (!One) Out.append(Records == 0 ? "]" : "\n]");
        Out.append("}\n");
    }
    Spill();
}

void TRecordOutput::Spill() {
    WriteChars(Out.View());
    Out.clear();
}
