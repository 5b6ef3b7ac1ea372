#pragma once
// The output of a listing in a form that a program reads (--format=tsv, --format=json): one
// record per line under named columns, the same columns in both forms. No banner, lines end
// in LF, and texts, which the database holds in code page 865, come out as UTF-8.
//
// TSV: a header line of the column names, then one line per record, its fields in the order
// of the columns, separated by one tab, without quoting. Within a field a backslash is
// written \\, a tab \t, LF \n, CR \r, every other control character (below 32, and 127)
// \xhh (two lower-case hex digits). A list is its items joined by ",", and a comma inside an
// item is \,. A field with no value (JSON's null) is \N; true and false are "true" and
// "false". So a field never holds a bare tab or line end, and unescaping is one pass.
//
// JSON: one document, an object whose first key is "format" with the value 1 (the version of
// this layout; a change that a reader could trip over raises it), then the document's own
// keys, then the records under one key: a list with one record per line, or one record (or
// null). Each record is an object whose keys are the column names in order. In strings '"'
// and '\' are escaped, and every control character is \u00hh.
//
//   {"format":1,"users":[
//   {"id":0,"name":"alice","groups":["staff"],"group_ids":[0]}
//   ]}
//
// The record values are given in the order of the columns, one call per column; the text is
// collected and handed to the console output (cli/ConsoleOutput.h) in large pieces.

#include "text/SlotTable.h"
#include "text/TextBuffer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class TOutputFormat : std::uint8_t { ofText, ofTsv, ofJson };

class TItemForms;

class TRecordOutput {
public:
    // Format is ofTsv or ofJson.
    explicit TRecordOutput(TOutputFormat format);
    TRecordOutput(const TRecordOutput&) = delete;
    TRecordOutput& operator=(const TRecordOutput&) = delete;

    bool Json() const { return Format == TOutputFormat::ofJson; }

    // A key of the JSON document beside "format", before the records; TSV has no place for
    // it and leaves it out.
    void TopInt(std::string_view key, std::int64_t value);
    void TopText(std::string_view key, std::string_view text); // code page 865
    void TopBool(std::string_view key, bool value);

    // Opens the records: TSV writes the header line, JSON the key of a list (BeginList) or of
    // a single record (BeginOne, which takes one record or none). In JSON a second BeginList
    // closes the list before it, so that a document may hold several; TSV, which is one
    // table, takes one.
    void BeginList(std::string_view key, std::span<const std::string_view> columns);
    void BeginOne(std::string_view key, std::span<const std::string_view> columns);

    void BeginRecord();
    // The value of the record's next column.
    void Int(std::int64_t value);
    // A whole number given as its plain decimal text (as text/NumberText.h's counter makes
    // the ids of a file's records), written as it is.
    void Digits(std::string_view digits);
    void Text(std::string_view text); // code page 865
    void Bool(bool value);
    void Null();
    void IntList(std::span<const std::int32_t> values);
    // A list: BeginItems, an Item per text, EndItems.
    void BeginItems();
    void Item(std::string_view text); // code page 865
    void EndItems();
    // A whole list column of items made beforehand: for each of Which, that item of Forms
    // (each of Which must be below the number of items), in its form number Part (below
    // the number of forms per item).
    void ItemList(std::span<const std::int32_t> which, const TItemForms& forms,
                  std::size_t part = 0);
    void EndRecord();
    // JSON only: a column whose value is a list of records, each an object of Columns, on the
    // record's own line: BeginRecords, then BeginRecord, the values and EndRecord for each,
    // then EndRecords, and the outer record goes on with its next column. TSV has one level:
    // there a caller writes such records as lines of their own.
    void BeginRecords(std::span<const std::string_view> columns);
    void EndRecords();

    // Closes the records and the document and hands the rest to the console output.
    void End();

private:
    friend class TItemForms;
    void NextColumn();
    void SetLeads(std::span<const std::string_view> columns);
    void SlotLeads();
    static void Escaped(TTextBuffer& out, TOutputFormat format, std::string_view text, bool inList);
    void Number(std::int64_t value);
    void Spill();

    TOutputFormat Format;
    std::vector<std::string> Leads; // of each column
    // The leads again, each in a slot, while all fit: one is written on every value.
    TSlotTable<32> LeadSlots;
    bool LeadsSlotted = false;
    std::size_t Column = 0;
    std::size_t Records = 0;
    std::size_t Items = 0;
    bool One = false;
    bool Listed = false; // a list is open
    // The records around a list of BeginRecords: their leads, column and count.
    struct TOuter {
        std::vector<std::string> Leads;
        std::size_t Column, Records;
    };
    std::vector<TOuter> Outer;
    TTextBuffer Out;
};

// The forms of list items made once, for a listing that writes the same items under many
// records (a group under each of its members): numbered from 0 in the order added. An item
// may have several forms, one for each of several columns (a group's name and its id), added
// one after the other: Parts to an item. They lie side by side, so that the columns of a
// record find an item's forms together.
class TItemForms {
public:
    explicit TItemForms(TOutputFormat format, std::size_t parts = 1)
        : Format(format), Parts(parts) {}
    void AddText(std::string_view text); // code page 865
    void AddInt(std::int64_t value);

private:
    friend class TRecordOutput;
    void Add(std::string_view form);
    std::string_view Form(std::size_t k) const;

    TOutputFormat Format;
    std::size_t Parts;
    // Every form, each after a comma: in slots while each fits in one (the names and ids of
    // a listing do), else in one table, where each begins at At and ends where the next
    // begins (At ends with the end of the last).
    TSlotTable<16> Slots;
    bool Slotted = true;
    std::string Table;
    std::vector<std::uint32_t> At;
};
