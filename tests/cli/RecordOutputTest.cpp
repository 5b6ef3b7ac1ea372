/*
 * Drives TRecordOutput through whole documents and compares the captured output byte for byte, in
 * TSV and in JSON. A document runs from optional top values through a list or a single record to
 * End, with the fields of a record given in column order. Top values and the list's name appear
 * only in JSON; TSV prints a header and a line per record. Later tests take item by item output as
 * the reference for lists built from TItemForms, which are filled once before the rows, and the
 * last one checks a large listing.
 */
#include "cli/RecordOutput.h"

#include "helpers/StdStreamsCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One column for each field that Listing writes. The field calls carry no names, so their order is
// what ties the values to these columns.
constexpr std::string_view Columns[] = {"id", "name", "tags", "ids", "ok", "none"};

// A listing of the given records (id, name, tags) in Format: what it printed.
struct TRow {
    std::int32_t Id;
    std::string Name;
    std::vector<std::string> Tags;
};

std::string Listing(TOutputFormat format, const std::vector<TRow>& rows) {
    return testing_support::CaptureStdStreams([&] {
               TRecordOutput out(format);
               // Top values are passed for both formats, though TSV prints none of them: the
               // expected TSV texts begin with the header.
               out.TopInt("count", static_cast<std::int64_t>(rows.size()));
               out.TopText("title", "\x91\"");
               out.TopBool("whole", true);
               out.BeginList("rows", Columns);
               for (const TRow& row : rows) {
                   out.BeginRecord();
                   out.Int(row.Id);
                   out.Text(row.Name);
                   out.BeginItems();
                   for (const std::string& tag : row.Tags)
                       out.Item(tag);
                   out.EndItems();
                   // Named, since the span passed next only points into it. A row without tags
                   // passes an empty span instead, so the row with id 3 in the TSV test has two
                   // empty fields for its lists.
                   const std::vector<std::int32_t> ids = {row.Id, -row.Id};
                   out.IntList(row.Tags.empty() ? std::span<const std::int32_t>() : ids);
                   out.Bool(row.Id % 2 == 0);
                   out.Null();
                   out.EndRecord();
               }
               out.End();
           })
        .Out;
}

TEST(RecordOutput, TsvEscapesAndLists) {
    // A name with every escape, a code page letter (0x86 aa ring), and a list item with a
    // comma and a backslash.
    const std::string odd = std::string("a\\b\tc\nd\re\x01"
                                        "f\x7f"
                                        "g\x86 h,");
    // A comma is escaped only inside a list: the item "x,y" becomes x\,y, but the comma that ends
    // the name stays. An empty text and an empty list both leave an empty field, whereas a null is
    // written as \N.
    EXPECT_EQ(Listing(TOutputFormat::ofTsv, {{0, odd, {"x,y", "z\\"}}, {3, "", {}}}),
              "id\tname\ttags\tids\tok\tnone\n"
              "0\ta\\\\b\\tc\\nd\\re\\x01f\\x7fg\xC3\xA5 h,\tx\\,y,z\\\\\t0,0\ttrue\t\\N\n"
              "3\t\t\t\tfalse\t\\N\n");
    // The header alone when there is nothing to list.
    EXPECT_EQ(Listing(TOutputFormat::ofTsv, {}), "id\tname\ttags\tids\tok\tnone\n");
}

TEST(RecordOutput, JsonEscapesAndLists) {
    const std::string odd = std::string("\"q\" \\ \t\x1b\x7f\x9b");
    // In JSON an item's comma needs no escape, and an empty item stays visible as "", so it can be
    // told from an empty list. 0x7F is escaped like the characters below 32, while 0x9B is a
    // letter of the code page and becomes two bytes of UTF-8.
    EXPECT_EQ(Listing(TOutputFormat::ofJson, {{1, odd, {"a,b", ""}}, {2, "b", {}}}),
              "{\"format\":1,\"count\":2,\"title\":\"\xC3\xA6\\\"\",\"whole\":true,\"rows\":[\n"
              "{\"id\":1,\"name\":\"\\\"q\\\" \\\\ \\u0009\\u001b\\u007f\xC3\xB8\","
              "\"tags\":[\"a,b\",\"\"],\"ids\":[1,-1],\"ok\":false,\"none\":null},\n"
              "{\"id\":2,\"name\":\"b\",\"tags\":[],\"ids\":[],\"ok\":true,\"none\":null}\n"
              "]}\n");
    // With no records the brackets close on the same line; with records each stands on a line of
    // its own.
    EXPECT_EQ(Listing(TOutputFormat::ofJson, {}),
              "{\"format\":1,\"count\":0,\"title\":\"\xC3\xA6\\\"\",\"whole\":true,"
              "\"rows\":[]}\n");
}

TEST(RecordOutput, OneRecordOrNone) {
    constexpr std::string_view columns[] = {"id"};
    for (const bool found : {true, false}) {
        for (const TOutputFormat format : {TOutputFormat::ofTsv, TOutputFormat::ofJson}) {
            const std::string out = testing_support::CaptureStdStreams([&] {
                                        TRecordOutput o(format);
                                        // BeginOne announces a single record that may be missing.
                                        // Without BeginRecord the JSON value is null, and in TSV
                                        // the header is left without a line.
                                        o.BeginOne("user", columns);
                                        if (found) {
                                            o.BeginRecord();
                                            o.Int(7);
                                            o.EndRecord();
                                        }
                                        o.End();
                                    }).Out;
            if (format == TOutputFormat::ofTsv)
                EXPECT_EQ(out, found ? "id\n7\n" : "id\n");
            else
                EXPECT_EQ(out, found ? "{\"format\":1,\"user\":{\"id\":7}}\n"
                                     : "{\"format\":1,\"user\":null}\n");
        }
    }
}

// Records inside a record, and a second list after the first: JSON nests them and closes
// each list before the next; TSV, one table, has a line per record of the one level given.
TEST(RecordOutput, RecordsInARecordAndASecondList) {
    constexpr std::string_view outer[] = {"id", "parts", "name"};
    constexpr std::string_view inner[] = {"share", "as"};
    constexpr std::string_view other[] = {"share"};
    // The number of inner records per user is parts, 0 giving an empty inner list; second asks for
    // another list after the first.
    const auto document = [&](TOutputFormat format, int parts, bool second) {
        return testing_support::CaptureStdStreams([&] {
                   TRecordOutput out(format);
                   out.BeginList("users", outer);
                   for (int id = 0; id < 2; ++id) {
                       out.BeginRecord();
                       out.Int(id);
                       // TSV has no place for nested records, so the same column takes their
                       // count. One of the two branches must fill it, or the name would land under
                       // "parts".
                       if (out.Json()) {
                           out.BeginRecords(inner);
                           for (int k = 0; k < parts; ++k) {
                               out.BeginRecord();
                               out.Int(k);
                               out.Text(k == 0 ? "owner" : "group");
                               out.EndRecord();
                           }
                           out.EndRecords();
                       } else {
                           out.Int(parts);
                       }
                       out.Text("u" + std::to_string(id));
                       out.EndRecord();
                   }
                   if (second && out.Json()) {
                       // No call ends the users list: starting another one writes its closing
                       // bracket first.
                       out.BeginList("vacant", other);
                       out.BeginRecord();
                       out.Int(4);
                       out.EndRecord();
                   }
                   out.End();
               })
            .Out;
    };
    EXPECT_EQ(document(TOutputFormat::ofJson, 2, true),
              "{\"format\":1,\"users\":[\n"
              "{\"id\":0,\"parts\":[{\"share\":0,\"as\":\"owner\"},{\"share\":1,\"as\":\"group\"}],"
              "\"name\":\"u0\"},\n"
              "{\"id\":1,\"parts\":[{\"share\":0,\"as\":\"owner\"},{\"share\":1,\"as\":\"group\"}],"
              "\"name\":\"u1\"}\n"
              "],\"vacant\":[\n{\"share\":4}\n]}\n");
    EXPECT_EQ(document(TOutputFormat::ofJson, 0, false),
              "{\"format\":1,\"users\":[\n"
              "{\"id\":0,\"parts\":[],\"name\":\"u0\"},\n"
              "{\"id\":1,\"parts\":[],\"name\":\"u1\"}\n"
              "]}\n");
    EXPECT_EQ(document(TOutputFormat::ofTsv, 2, true), "id\tparts\tname\n0\t2\tu0\n1\t2\tu1\n");
}

// The reference for the lists made of forms: the texts of List as items one by one, then
// their ids (the index less one) as a list of numbers.
void ItemsOneByOne(TRecordOutput& out, const std::vector<std::string>& texts,
                   const std::vector<std::int32_t>& list) {
    out.BeginItems();
    for (const std::int32_t k : list)
        out.Item(texts[static_cast<std::size_t>(k)]);
    out.EndItems();
    std::vector<std::int32_t> values;
    for (const std::int32_t k : list)
        values.push_back(k - 1);
    out.IntList(values);
}

// A list made of forms made beforehand is the same list.
TEST(RecordOutput, ItemListIsTheItemsMadeOnce) {
    constexpr std::string_view columns[] = {"names", "ids"};
    // Texts that need different treatment: a comma, which TSV escapes in a list; tab, backslash
    // and quote; nothing at all; and a code page letter that becomes two bytes. The lists below
    // are indexes into these and cover none, one, a changed order and a repeat.
    const std::vector<std::string> texts = {"a,b", "\t\\\"", "", "\x9b"};
    const std::vector<std::vector<std::int32_t>> lists = {{}, {0}, {3, 1, 2}, {2, 2, 0}};
    for (const TOutputFormat format : {TOutputFormat::ofTsv, TOutputFormat::ofJson}) {
        const auto listing = [&](bool made) {
            return testing_support::CaptureStdStreams([&] {
                       TRecordOutput out(format);
                       // Forms are made for one format, so they take that of the output. Items are
                       // numbered in the order added, which is what the lists refer to.
                       TItemForms names(format), ids(format);
                       for (std::size_t k = 0; k < texts.size(); ++k) {
                           names.AddText(texts[k]);
                           // Item 0 gets -1, so a negative number is among the forms, matching the
                           // k - 1 of ItemsOneByOne.
                           ids.AddInt(static_cast<std::int64_t>(k) - 1);
                       }
                       out.BeginList("rows", columns);
                       for (const auto& list : lists) {
                           out.BeginRecord();
                           if (made) {
                               out.ItemList(list, names);
                               out.ItemList(list, ids);
                           } else {
                               ItemsOneByOne(out, texts, list);
                           }
                           out.EndRecord();
                       }
                       out.End();
                   })
                .Out;
        };
        EXPECT_EQ(listing(true), listing(false));
    }
}

// The same holds for forms too long for a slot (the last here, so that the table takes
// over from the slots after the others) and for an item's two forms made side by side.
TEST(RecordOutput, ItemListOfLongFormsAndOfFormsSideBySide) {
    constexpr std::string_view columns[] = {"names", "ids"};
    // The sets differ in the last text. Its four control characters, two commas, 0x7F and one
    // letter take 4*4 + 2*2 + 4 + 2 = 26 bytes in a TSV list, and 4*6 + 2 + 6 + 2 = 34 between the
    // quotes in JSON.
    const std::vector<std::vector<std::string>> textSets = {
        {"a,b", "\t\\\"", "", "\x9b"}, {"a,b", "\t\\\"", "", "\x01\x02\x03\x04,,\x7f\x9b"}};
    const std::vector<std::vector<std::int32_t>> lists = {{}, {0}, {3, 1, 2}, {2, 2, 0}, {3}};
    enum TMade { Items, Apart, SideBySide };
    for (const TOutputFormat format : {TOutputFormat::ofTsv, TOutputFormat::ofJson}) {
        for (const auto& texts : textSets) {
            const auto listing = [&](TMade made) {
                return testing_support::CaptureStdStreams([&] {
                           TRecordOutput out(format);
                           // The third object takes two forms per item, so text and number must be
                           // added in turn: item k has its text as form 0 and its number as form
                           // 1, picked by the last argument of ItemList.
                           TItemForms names(format), ids(format), both(format, 2);
                           for (std::size_t k = 0; k < texts.size(); ++k) {
                               names.AddText(texts[k]);
                               ids.AddInt(static_cast<std::int64_t>(k) - 1);
                               both.AddText(texts[k]);
                               both.AddInt(static_cast<std::int64_t>(k) - 1);
                           }
                           out.BeginList("rows", columns);
                           for (const auto& list : lists) {
                               out.BeginRecord();
                               if (made == Apart) {
                                   out.ItemList(list, names);
                                   out.ItemList(list, ids);
                               } else if (made == SideBySide) {
                                   out.ItemList(list, both, 0);
                                   out.ItemList(list, both, 1);
                               } else {
                                   ItemsOneByOne(out, texts, list);
                               }
                               out.EndRecord();
                           }
                           out.End();
                       })
                    .Out;
            };
            const std::string items = listing(Items);
            EXPECT_EQ(listing(Apart), items);
            EXPECT_EQ(listing(SideBySide), items);
        }
    }
}

// A listing larger than the piece in which the text is handed on comes out whole.
TEST(RecordOutput, ALongListingComesOutWhole) {
    std::vector<TRow> rows;
    std::string expected = "id\tname\ttags\tids\tok\tnone\n";
    // Lines of about 25 bytes, some half a megabyte together. Without tags the ids are empty too,
    // hence the three tabs after the name.
    for (std::int32_t k = 0; k < 20000; ++k) {
        rows.push_back({k, "user" + std::to_string(k), {}});
        expected += std::to_string(k) + "\tuser" + std::to_string(k) + "\t\t\t" +
                    (k % 2 == 0 ? "true" : "false") + "\t\\N\n";
    }
    EXPECT_EQ(Listing(TOutputFormat::ofTsv, rows), expected);
}

} // namespace
