/*
 * Checks the reader and writer of the .NET binary serialization format against streams put
 * together byte by byte. Bytes builds a stream, NrbfReader turns it into a document of objects
 * linked by id, and NrbfWriter turns a document back into bytes. The reader tests compare values
 * and, for the list and the dictionary, the rewritten bytes; the writer tests start from documents
 * built in code. Failures are reported through an empty result and an error text, so the refusal
 * tests look for a part of that text. A new record needs its type byte, ids and counts in exact
 * order, since one byte off shifts the rest.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/NrbfNames.h"
#include "engine/platform/NrbfReader.h"
#include "engine/platform/NrbfWriter.h"

using namespace engine;

namespace {

// Streams assembled by hand, record by record, from the format's documentation.
struct Bytes {
    std::vector<std::uint8_t> data;

    // Appends one byte and returns the same object, as the other calls here do, so that a record
    // can be written as one chain.
    Bytes& U8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    // Low byte first: 300 becomes 2C 01 00 00. The cast to unsigned comes before the shift so that
    // negative ids work too: -1 becomes four bytes of FF.
    Bytes& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& s)  // length-prefixed: 7 bits a byte, high bit for "more"
    {
        // The low seven bits go first. For 300 characters, the loop writes AC (44 with the high
        // bit set) and leaves 2, so the prefix is AC 02. Below 128, the prefix is the length
        // itself in one byte.
        std::size_t n = s.size();
        for (; n >= 0x80; n >>= 7) data.push_back(static_cast<std::uint8_t>(n | 0x80));
        data.push_back(static_cast<std::uint8_t>(n));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, then the root object's id, the header id and the version as major 1, minor 0.
    // Another root is passed to test a stream whose root is absent.
    Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // Record type 11 closes the stream; nothing may follow it.
    Bytes& End() { return U8(11); }
};

const std::string kIntList =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

// A List<int> { 5, 7, 9 } as .NET writes one built from an array.
Bytes IntList() {
    Bytes b;
    // Record 4 is a system class that brings its own member names and types: object 1, with three
    // members.
    b.Header().U8(4).I32(1).Str(kIntList).I32(3).Str("_items").Str("_size").Str("_version");
    // First the kind of each member (7 a primitive array, 0 a primitive), then the details in the
    // same order. The three 8s say Int32: for the array's elements, for _size and for _version.
    b.U8(7).U8(0).U8(0).U8(8).U8(8).U8(8);
    // The member values carry no type bytes of their own, except that 9 marks a reference. _items
    // points to object 2, which comes only in the next record, so a reader can't resolve it yet.
    b.U8(9).I32(2).I32(3).I32(0);
    b.U8(15).I32(2).I32(3).U8(8).I32(5).I32(7).I32(9);
    return b.End();
}

// A Dictionary<string, string> { x: 10, y: 20 }: pairs written in place with negative ids, the second pair's
// class by ClassWithId.
Bytes StringDictionary() {
    const std::string s =
        "[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";
    const std::string pair = "System.Collections.Generic.KeyValuePair`2[" + s + "," + s + "]";
    const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + s + "]";
    Bytes b;
    b.Header().U8(4).I32(1).Str("System.Collections.Generic.Dictionary`2[" + s + "," + s + "]").I32(4);
    b.Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
    // Kinds first: primitive, system class, primitive, system class. The details follow in that
    // order, Int32 as 8 and the classes by name.
    b.U8(0).U8(3).U8(0).U8(3).U8(8).Str(comparer).U8(8).Str(pair + "[]");
    b.I32(2).U8(9).I32(2).I32(3).U8(9).I32(3);
    b.U8(4).I32(2).Str(comparer).I32(0);
    // Array 3 has one dimension and two elements of the pair class. The pairs follow directly as
    // its elements, not as references to later records.
    b.U8(7).I32(3).U8(0).I32(1).I32(2).U8(3).Str(pair);
    // Kind 1 is a string and needs no details, so the first value follows right after the two
    // kinds.
    b.U8(4).I32(-4).Str(pair).I32(2).Str("key").Str("value").U8(1).U8(1);
    b.U8(6).I32(5).Str("x").U8(6).I32(6).Str("10");
    // Record 1 gives a new id, -7, and the id of an object whose class was already described, -4;
    // names and types are not repeated. Signs aside, ids 4 to 9 run on without a gap, pairs and
    // strings sharing one count.
    b.U8(1).I32(-7).I32(-4).U8(6).I32(8).Str("y").U8(6).I32(9).Str("20");
    return b.End();
}

// Gives a marker instead of failing when the value is null, dangling or not a string, so the
// calling test reports a readable mismatch.
std::string Text(const NrbfDocument& doc, const NrbfValue& value) {
    const NrbfObject* object = doc.Resolve(value);
    return object && object->kind == NrbfObjectKind::String ? object->text : "<not a string>";
}

}  // namespace

TEST(NrbfReader, ReadsAListAndWritesTheSameBytes) {
    const Bytes bytes = IntList();
    const auto read = NrbfReader::Read(bytes.data);
    ASSERT_TRUE(read.document) << read.error;
    const NrbfDocument& doc = *read.document;
    const NrbfObject* list = doc.Root();
    ASSERT_EQ(list->kind, NrbfObjectKind::Class);
    EXPECT_EQ(list->type->name, kIntList);
    EXPECT_TRUE(list->type->IsSystem());
    // Member gives a pointer to the value; the 3 has to be an Int32, as the stream declares it.
    EXPECT_EQ(*list->Member("_size"), NrbfValue(3));
    const NrbfObject* items = doc.Resolve(*list->Member("_items"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->values, (std::vector<NrbfValue>{5, 7, 9}));

    const auto written = NrbfWriter::Write(doc);
    ASSERT_TRUE(written.bytes) << written.error;
    // Equal bytes mean that ids, record order and type details all survived, not just the values.
    EXPECT_EQ(*written.bytes, bytes.data);
}

TEST(NrbfReader, ReadsADictionaryWithPairsWrittenInPlace) {
    const Bytes bytes = StringDictionary();
    const auto read = NrbfReader::Read(bytes.data);
    ASSERT_TRUE(read.document) << read.error;
    const NrbfDocument& doc = *read.document;
    const NrbfObject* pairs = doc.Resolve(*doc.Root()->Member("KeyValuePairs"));
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->values.size(), 2u);
    // The element is still a reference in the document, although the pair was written in place.
    // inlineValue is what remembers the difference, and the writer needs it to give back the same
    // stream.
    const NrbfObject* second = doc.Resolve(pairs->values[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->inlineValue);
    EXPECT_EQ(Text(doc, *second->Member("key")), "y");
    EXPECT_EQ(Text(doc, *second->Member("value")), "20");

    // Negative ids, the class sent once, strings in place: the writer gives back the very same stream.
    const auto written = NrbfWriter::Write(doc);
    ASSERT_TRUE(written.bytes) << written.error;
    EXPECT_EQ(*written.bytes, bytes.data);
}

TEST(NrbfReader, TakesWhatOlderWritersDo) {
    // A 2.0-style string array: a library record between elements, a reference to an earlier string, nulls as
    // single records and as runs of both sizes.
    Bytes b;
    b.Header().U8(17).I32(1).I32(8);
    // Elements 0 to 3: the string "a", the same string by reference, and two single nulls. The
    // library record in between fills no slot.
    b.U8(6).I32(2).Str("a").U8(12).I32(3).Str("Some.Library").U8(9).I32(2).U8(10).U8(10);
    // Record 13 counts its nulls in one byte and fills slots 4 and 5; record 14 counts in four
    // bytes and fills slot 6. "b" lands in slot 7, the last of the eight.
    b.U8(13).U8(2).U8(14).I32(1).U8(6).I32(4).Str("b");
    b.End();
    const auto read = NrbfReader::Read(b.data);
    ASSERT_TRUE(read.document) << read.error;
    const NrbfObject* array = read.document->Root();
    ASSERT_EQ(array->values.size(), 8u);
    EXPECT_EQ(Text(*read.document, array->values[0]), "a");
    EXPECT_EQ(Text(*read.document, array->values[1]), "a");
    // Runs are spread out on reading, so an index into the values equals the index into the array
    // whichever null record was used.
    for (int i = 2; i < 7; ++i) EXPECT_EQ(array->values[i], NrbfValue(NrbfNull{})) << i;
    EXPECT_EQ(Text(*read.document, array->values[7]), "b");

    EXPECT_EQ(
        NrbfNames::NormaliseCorlib("List`1[[System.Boolean, mscorlib, Version=2.0.0.0, Culture=neutral, "
                                   "PublicKeyToken=b77a5c561934e089]]"),
        "List`1[[System.Boolean, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]");
}

TEST(NrbfReader, DateTimesKeepTheirKindAndTicks) {
    const std::uint64_t ticks = 627949152000000000;  // 1990-11-23
    Bytes b;
    b.Header().U8(15).I32(1).I32(4).U8(13);
    // The top two bits hold the kind, the lower 62 the ticks: 2 is local, 1 is UTC, 0 is
    // unspecified and 3 is local in the repeated hour when clocks go back. The extra tick shows
    // that the lowest bit is kept.
    b.U64(ticks | (2ull << 62)).U64(ticks | (1ull << 62)).U64(ticks + 1).U64(ticks | (3ull << 62));
    const auto read = NrbfReader::Read(b.End().data);
    ASSERT_TRUE(read.document) << read.error;
    const auto& values = read.document->Root()->values;
    EXPECT_EQ(values[0], NrbfValue(NrbfDateTime{627949152000000000, NrbfDateTimeKind::Local}));
    EXPECT_EQ(values[1], NrbfValue(NrbfDateTime{627949152000000000, NrbfDateTimeKind::Utc}));
    EXPECT_EQ(values[2], NrbfValue(NrbfDateTime{627949152000000001, NrbfDateTimeKind::Unspecified}));
    EXPECT_EQ(values[3], NrbfValue(NrbfDateTime{627949152000000000, NrbfDateTimeKind::LocalAmbiguousDst}));

    // Past the calendar's end is refused, not wrapped.
    EXPECT_FALSE(NrbfDateTime::FromBinary(NrbfDateTime::kMaxTicks + 1));
    // The last tick itself is still valid, so the limit is inclusive, and it keeps its kind on the
    // way through ToBinary and back.
    EXPECT_EQ(
        NrbfDateTime::FromBinary(NrbfDateTime{NrbfDateTime::kMaxTicks, NrbfDateTimeKind::Utc}.ToBinary()),
        (NrbfDateTime{NrbfDateTime::kMaxTicks, NrbfDateTimeKind::Utc}));
}

TEST(NrbfReader, RefusesDamagedAndUnexpectedStreams) {
    // Header returns a reference to a temporary; the lambda's plain auto return type turns it into
    // a copy, so a case can go on building from it.
    auto header = [] { return Bytes().Header(); };
    const std::uint64_t tooLate = NrbfDateTime::kMaxTicks + 1;
    Bytes deep = header();
    deep.U8(4).I32(1).Str("Node").I32(1).Str("next").U8(3).Str("Node");
    // Each record is the "next" member of the one before, and none is closed, which makes 99
    // levels. The reader has to stop at a depth limit and not follow them down its own call stack.
    for (int i = 2; i < 100; ++i) deep.U8(1).I32(i).I32(1);
    // Each case breaks one rule. Counts must be judged before memory is set aside: an array of
    // 0x7FFFFFFF primitives can be held against the bytes left, but a run of as many nulls takes
    // only five bytes, so values need a limit of their own. Some cases are legal in the format and
    // still refused, such as Int64 primitives and object arrays.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", Bytes(), "empty"},
        {"no header", Bytes().U8(6).I32(1).Str("a").End(), "does not start with a stream header"},
        {"other version", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), "is not 1.0"},
        {"no end record", header().U8(6).I32(1).Str("a"), "ends inside a record"},
        {"bytes after the end", header().U8(6).I32(1).Str("a").End().U8(0), "follow the end record"},
        {"unknown record", header().U8(0x30).End(), "unknown record type 48"},
        {"remoting call", header().U8(21).End(), "MethodCall"},
        {"object array", header().U8(16).I32(1).I32(0).End(), "ArraySingleObject"},
        {"class without types", header().U8(3).I32(1).Str("X").I32(0).I32(2).End(), "without member types"},
        {"string past the end", header().U8(6).I32(1).U8(100).Str("abc").End(), "more than the"},
        {"bad UTF-8", header().U8(6).I32(1).U8(2).U8(0xC0).U8(0x80).End(), "not valid UTF-8"},
        {"huge primitive array", header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End(), "does not fit"},
        {"huge run of nulls", header().U8(17).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End(), "values"},
        {"run past the array", header().U8(17).I32(1).I32(2).U8(13).U8(3).End(), "past the end of its array"},
        {"nulls outside an array", header().U8(4).I32(1).Str("X").I32(1).Str("m").U8(1).U8(13).U8(2).End(),
         "outside an array"},
        {"huge member count", header().U8(4).I32(1).Str("X").I32(0x7FFFFFFF).End(), "does not fit"},
        {"dangling reference", header().U8(17).I32(1).I32(1).U8(9).I32(5).End(), "does not contain"},
        {"missing root", Bytes().Header(7).U8(6).I32(1).Str("a").End(), "root object 7 is missing"},
        {"id twice", header().U8(17).I32(1).I32(1).U8(6).I32(1).Str("a").End(), "defined twice"},
        {"unknown class id", header().U8(1).I32(1).I32(9).End(), "has not been defined"},
        {"unknown library", header().U8(5).I32(1).Str("X").I32(0).I32(4).End(),
         "library 4 has not been defined"},
        {"Boolean of 2", header().U8(15).I32(1).I32(1).U8(1).U8(2).End(), "not 0 or 1"},
        {"date past 9999", header().U8(15).I32(1).I32(1).U8(13).U64(tooLate).End(), "past the year 9999"},
        {"Int64 primitive", header().U8(15).I32(1).I32(1).U8(9).U64(0).End(), "primitive type 9"},
        {"class where a string goes",
         header().U8(4).I32(1).Str("X").I32(1).Str("m").U8(1).U8(1).I32(2).I32(1).End(),
         "where a string is expected"},
        {"nested too deeply", deep.End(), "nested deeper"},
    };
    for (const Case& c : cases) {
        const auto read = NrbfReader::Read(c.bytes.data);
        EXPECT_FALSE(read.document) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. The empty stream has to name a position as well.
        EXPECT_EQ(read.error.rfind("at byte ", 0), 0u) << c.name << ": " << read.error;
    }
}

TEST(NrbfReader, AsksBeforeTakingAClass) {
    NrbfReader::Options options;
    // Called with the class name and its library; false refuses the class. Here only the list's
    // own type is turned down.
    options.allowClass = [](const std::string& name, const std::string&) { return name != kIntList; };
    const auto read = NrbfReader::Read(IntList().data, options);
    EXPECT_FALSE(read.document);
    EXPECT_NE(read.error.find("is not expected"), std::string::npos) << read.error;

    // Fresh options without the class filter, so that only the member limit can be the cause of a
    // refusal.
    NrbfReader::Options wide;
    wide.limits.maxMembers = 2;
    Bytes three = Bytes().Header();
    three.U8(4).I32(1).Str("X").I32(3).Str("a").Str("b").Str("c").U8(0).U8(0).U8(0).U8(8).U8(8).U8(8);
    three.I32(1).I32(2).I32(3).End();
    EXPECT_NE(NrbfReader::Read(three.data, wide).error.find("more than the 2 allowed"), std::string::npos);
    // The same stream passes with the default options, which shows that the limit of 2 was what
    // stopped it.
    EXPECT_TRUE(NrbfReader::Read(three.data).document);

    // These options still refuse the list's class, yet the error is about size: the byte limit is
    // checked before any record is read.
    options.limits.maxBytes = 10;
    EXPECT_NE(NrbfReader::Read(IntList().data, options).error.find("more than the 10 allowed"),
              std::string::npos);
}

TEST(NrbfWriter, WritesRunsOfNullsAndSharesClassesAndStrings) {
    NrbfDocument doc;
    const NrbfRef a = doc.Add(NrbfObject::String("a"));
    // Nulls in runs of 1, 3 and 300, with the string between them: 4 + 3 + 1 + 300 = 308 elements.
    // The three lengths call for the three null records, as 300 no longer fits a one-byte count.
    std::vector<NrbfValue> elements = {a, a, NrbfNull{}, a};
    elements.insert(elements.end(), 3, NrbfNull{});
    elements.push_back(a);
    elements.insert(elements.end(), 300, NrbfNull{});
    doc.rootId =
        doc.Add(NrbfObject::Array(NrbfArrayKind::SingleString, NrbfMemberType::String(), elements)).id;
    const auto written = NrbfWriter::Write(doc);
    ASSERT_TRUE(written.bytes) << written.error;
    Bytes expected;
    expected.Header().U8(17).I32(1).I32(static_cast<std::int32_t>(elements.size()));
    // The string is written out once, at its first use, and the three later uses are references to
    // it. The array was added after the string but has id 1, so stream ids follow the order of
    // writing.
    expected.U8(6)
        .I32(2)
        .Str("a")
        .U8(9)
        .I32(2)
        .U8(10)
        .U8(9)
        .I32(2)
        .U8(13)
        .U8(3)
        .U8(9)
        .I32(2)
        .U8(14)
        .I32(300)
        .End();
    EXPECT_EQ(*written.bytes, expected.data);

    // A second instance of a class goes out as ClassWithId; a library before the first record that needs it.
    NrbfDocument points;
    // Both instances hold the same class pointer. Member names and member types are parallel
    // lists, one type for each name.
    auto point = std::make_shared<NrbfClass>(
        NrbfClass{"Point", "Geometry", {"X"}, {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)}});
    const NrbfRef p1 = points.Add(NrbfObject::Instance(point, {1}));
    const NrbfRef p2 = points.Add(NrbfObject::Instance(point, {2}));
    points.rootId = points
                        .Add(NrbfObject::Array(NrbfArrayKind::Single,
                                               NrbfMemberType::Class("Point", "Geometry"), {p1, p2}))
                        .id;
    const auto pointBytes = NrbfWriter::Write(points);
    ASSERT_TRUE(pointBytes.bytes) << pointBytes.error;
    Bytes expectedPoints;
    // Libraries take ids from the same count as objects: the array is 1, the library 2, the points
    // 3 and 4. The library comes first because the array's element type refers to it.
    expectedPoints.Header().U8(12).I32(2).Str("Geometry");
    // Unlike the dictionary's pairs, these elements are plain references, so the points follow as
    // records of their own after the array.
    expectedPoints.U8(7).I32(1).U8(0).I32(1).I32(2).U8(4).Str("Point").I32(2).U8(9).I32(3).U8(9).I32(4);
    expectedPoints.U8(5).I32(3).Str("Point").I32(1).Str("X").U8(0).U8(8).I32(2).I32(1);
    // Point 4 names object 3, the first point, as the source of its class and then gives only its
    // value, 2.
    expectedPoints.U8(1).I32(4).I32(3).I32(2).End();
    EXPECT_EQ(*pointBytes.bytes, expectedPoints.data);
}

TEST(NrbfWriter, RefusesAnInconsistentDocument) {
    auto holder = std::make_shared<NrbfClass>(
        NrbfClass{"H", {}, {"n"}, {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)}});
    NrbfDocument wrongKind;
    // The class declares an Int32 but the instance holds a Boolean. Written anyway, it would take
    // one byte where a reader expects four.
    wrongKind.rootId = wrongKind.Add(NrbfObject::Instance(holder, {true})).id;
    EXPECT_FALSE(NrbfWriter::Write(wrongKind).bytes);

    NrbfDocument dangling;
    // No object was added under id 42. The writer has to notice, since the stream would otherwise
    // hold a reference that the reader refuses.
    dangling.rootId =
        dangling.Add(NrbfObject::Array(NrbfArrayKind::SingleString, NrbfMemberType::String(), {NrbfRef{42}}))
            .id;
    const auto result = NrbfWriter::Write(dangling);
    EXPECT_FALSE(result.bytes);
    EXPECT_NE(result.error.find("missing object 42"), std::string::npos) << result.error;
}
