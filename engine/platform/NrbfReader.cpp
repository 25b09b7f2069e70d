/*
 * Decodes a .NET binary serialisation stream into a document of objects keyed by id, or into an
 * error message. Read runs one Parser, whose Parse checks the header and then takes records until
 * the end record. ReadObject decodes one object; ReadInstance and ReadArray fetch its values
 * through Primitive or RecordValue, and RecordValue comes back to ReadObject for objects written
 * in place. They share the read position, the value budget, the nesting depth and the tables of
 * classes and libraries, which must be defined before use. A broken rule throws Failure, which
 * Read turns into text.
 */
#include "engine/platform/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/platform/NrbfRecord.h"

namespace engine {

namespace {

// Thrown by Parser::Fail and caught in Read, so it does not leave this source.
struct Failure {
    std::string message;
};

// Names record types the reader refuses as well as those it reads, so that messages can say what
// was found. A byte that is no known record type gives null, which Unexpected tests for.
const char* RecordName(std::uint8_t type) {
    switch (static_cast<NrbfRecord>(type)) {
        case NrbfRecord::SerializedStreamHeader:
            return "a stream header";
        case NrbfRecord::ClassWithId:
            return "ClassWithId";
        case NrbfRecord::SystemClassWithMembers:
            return "SystemClassWithMembers (a class without member types)";
        case NrbfRecord::ClassWithMembers:
            return "ClassWithMembers (a class without member types)";
        case NrbfRecord::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case NrbfRecord::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case NrbfRecord::BinaryObjectString:
            return "BinaryObjectString";
        case NrbfRecord::BinaryArray:
            return "BinaryArray";
        case NrbfRecord::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case NrbfRecord::MemberReference:
            return "MemberReference";
        case NrbfRecord::ObjectNull:
            return "ObjectNull";
        case NrbfRecord::MessageEnd:
            return "MessageEnd";
        case NrbfRecord::BinaryLibrary:
            return "BinaryLibrary";
        case NrbfRecord::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case NrbfRecord::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case NrbfRecord::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case NrbfRecord::ArraySingleObject:
            return "ArraySingleObject";
        case NrbfRecord::ArraySingleString:
            return "ArraySingleString";
        case NrbfRecord::MethodCall:
            return "MethodCall";
        case NrbfRecord::MethodReturn:
            return "MethodReturn";
    }
    return nullptr;
}

// Bytes one value takes in the stream. None gives 0, and ReadArray divides by the result, so the
// type must be one that PrimitiveType accepted.
std::size_t PrimitiveSize(NrbfPrimitiveType type) {
    switch (type) {
        case NrbfPrimitiveType::Boolean:
            return 1;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::Single:
            return 4;
        case NrbfPrimitiveType::DateTime:
            return 8;
        case NrbfPrimitiveType::None:
            break;
    }
    return 0;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::uint8_t* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0;
        // The lead byte ranges leave out C0 and C1, which could only start overlong forms, and F5
        // upwards, which would pass U+10FFFF. A stray continuation byte (80 to BF) also falls
        // through to the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Tested before the continuation bytes are touched, so a sequence cut off by the end of
        // the text is refused without reading past it.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0 and is overlong, ED A0 80
        // gives the surrogate D800, and F4 90 80 80 gives 110000. Two-byte forms need no test,
        // since C2 already starts at 80.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += len;
    }
    return true;
}

// Good for one Parse: the position, budget and tables are not reset, and the document is moved out
// at the end.
class Parser {
public:
    Parser(std::span<const std::uint8_t> data, const NrbfReader::Options& options)
        : data_(data), options_(options) {}

    NrbfDocument Parse() {
        if (data_.size() > options_.limits.maxBytes) {
            Fail("the stream has " + std::to_string(data_.size()) + " bytes, more than the " +
                 std::to_string(options_.limits.maxBytes) + " allowed");
        }
        if (data_.empty()) Fail("the stream is empty");
        if (U8("the stream header") != static_cast<std::uint8_t>(NrbfRecord::SerializedStreamHeader)) {
            Fail("this is not a .NET binary serialisation stream (it does not start with a stream header)");
        }
        doc_.rootId = I32("the stream header");
        I32("the stream header");  // header id: -1 from BinaryFormatter, not used
        const std::int32_t major = I32("the stream header");
        const std::int32_t minor = I32("the stream header");
        if (major != 1 || minor != 0) {
            Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
        }
        if (doc_.rootId == 0) Fail("the stream header names no root object");

        // Left only by the end record or a Failure. A stream without an end record runs out of
        // bytes and fails in U8.
        for (;;) {
            start_ = pos_;
            const std::uint8_t type = U8("a record");
            if (type == static_cast<std::uint8_t>(NrbfRecord::MessageEnd)) break;
            if (type == static_cast<std::uint8_t>(NrbfRecord::BinaryLibrary)) {
                ReadLibrary();
            } else if (IsObjectRecord(type)) {
                ReadObject(type, false);
            } else {
                Unexpected(type, "at the top level of the stream");
            }
        }
        if (pos_ != data_.size()) {
            // Moves the reported position to the first byte after the end record.
            start_ = pos_;
            Fail(std::to_string(data_.size() - pos_) + " bytes follow the end record");
        }
        if (!doc_.Find(doc_.rootId)) Fail("the root object " + std::to_string(doc_.rootId) + " is missing");
        // References may point forward to objects not yet read, so they can be checked only once
        // the whole stream is in. The same goes for the root above.
        for (const auto& [id, object] : doc_.objects) {
            for (const NrbfValue& value : object.values) {
                const auto* ref = std::get_if<NrbfRef>(&value);
                if (ref && !doc_.Find(ref->id)) {
                    start_ = data_.size();
                    Fail("object " + std::to_string(id) + " refers to object " + std::to_string(ref->id) +
                         ", which the stream does not contain");
                }
            }
        }
        return std::move(doc_);
    }

private:
    // Marked noreturn so that functions with a result may end in a Fail call without a return
    // statement.
    [[noreturn]] void Fail(const std::string& message) const {
        throw Failure{"at byte " + std::to_string(start_) + ": " + message};
    }

    // The text in where completes the sentence, so it has to read on from the record's name.
    [[noreturn]] void Unexpected(std::uint8_t type, const std::string& where) const {
        const char* name = RecordName(type);
        if (!name) Fail("unknown record type " + std::to_string(type) + " " + where);
        Fail(std::string("a ") + name + " record is not expected " + where);
    }

    // Must list the same types as the switch in ReadObject. A type added only here would pass this
    // test and then be refused there.
    static bool IsObjectRecord(std::uint8_t type) {
        switch (static_cast<NrbfRecord>(type)) {
            case NrbfRecord::ClassWithId:
            case NrbfRecord::SystemClassWithMembersAndTypes:
            case NrbfRecord::ClassWithMembersAndTypes:
            case NrbfRecord::BinaryObjectString:
            case NrbfRecord::BinaryArray:
            case NrbfRecord::ArraySinglePrimitive:
            case NrbfRecord::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    // Does not wrap, because pos_ moves forward only after a check that the bytes are there.
    std::size_t Left() const { return data_.size() - pos_; }

    void Need(std::size_t n, const char* what) const {
        if (Left() < n) Fail(std::string("the stream ends inside ") + what);
    }

    std::uint8_t U8(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }

    std::uint32_t U32(const char* what) {
        Need(4, what);
        std::uint32_t v = 0;
        // Assembles the bytes lowest first, whatever the byte order of the machine: 01 02 00 00
        // gives 513.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }

    std::int32_t I32(const char* what) { return static_cast<std::int32_t>(U32(what)); }

    std::uint64_t U64(const char* what) {
        // The low half comes first in the stream. Two separate statements fix the order of the
        // reads, which a single expression would not.
        const std::uint64_t low = U32(what);
        const std::uint64_t high = U32(what);
        return low | (high << 32);
    }

    // A count or length: not negative and, since every item takes at least minBytes, no more than the bytes
    // left.
    std::size_t Count(const char* what, std::size_t minBytes) {
        const std::int32_t n = I32(what);
        if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
        const auto count = static_cast<std::size_t>(n);
        // Divides the bytes left instead of multiplying the count, so a huge count cannot
        // overflow. With 11 bytes left and 2 per item, 5 items pass and 6 are refused.
        if (minBytes > 0 && count > Left() / minBytes) {
            Fail(std::string(what) + " " + std::to_string(count) + " does not fit in the " +
                 std::to_string(Left()) + " bytes left");
        }
        return count;
    }

    // Charges values against one budget for the whole stream. Since values_ never exceeds the
    // limit, the subtraction cannot wrap, and the sum is only formed once it is known to fit.
    void Spend(std::size_t values) {
        if (values > options_.limits.maxValues - values_) {
            Fail("the stream holds more than " + std::to_string(options_.limits.maxValues) + " values");
        }
        values_ += values;
    }

    // Reads a string with its length in front, seven bits per byte, lowest first, the top bit
    // meaning that more follow. AC 02 gives 44 + 2 * 128 = 300 bytes.
    std::string Text(const char* what) {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8(what);
            // A fifth byte has room for three more bits only, which keeps the length within 31
            // bits. A set continuation bit is also above 7, so the loop cannot go on to a sixth
            // byte.
            if (i == 4 && b > 0x07) Fail(std::string("the length of ") + what + " is out of range");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Has to come before the UTF-8 check and the copy, which both read length bytes from the
        // current position.
        if (length > Left()) {
            Fail(std::string("the length of ") + what + " (" + std::to_string(length) +
                 ") is more than the " + std::to_string(Left()) + " bytes left");
        }
        if (!IsValidUtf8(data_.data() + pos_, length)) Fail(std::string(what) + " is not valid UTF-8");
        std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    // Lets through only the four types that Primitive can read, so a type that came from here has
    // a size and a decoder.
    NrbfPrimitiveType PrimitiveType(const char* what) {
        const std::uint8_t t = U8(what);
        switch (static_cast<NrbfPrimitiveType>(t)) {
            case NrbfPrimitiveType::Boolean:
            case NrbfPrimitiveType::Int32:
            case NrbfPrimitiveType::Single:
            case NrbfPrimitiveType::DateTime:
                return static_cast<NrbfPrimitiveType>(t);
            case NrbfPrimitiveType::None:
                break;
        }
        Fail("primitive type " + std::to_string(t) + " is not one of Boolean, Int32, Single and DateTime");
    }

    NrbfValue Primitive(NrbfPrimitiveType type) {
        switch (type) {
            case NrbfPrimitiveType::Boolean: {
                const std::uint8_t b = U8("a Boolean");
                // With anyBooleanByte set, any byte other than 0 reads as true. Bytes above 1 are
                // then counted, so the caller can learn that the stream held them.
                if (b > 1) {
                    if (!options_.anyBooleanByte) Fail("a Boolean holds " + std::to_string(b) + ", not 0 or 1");
                    ++oddBooleans_;
                }
                return b != 0;
            }
            case NrbfPrimitiveType::Int32:
                return I32("an Int32");
            case NrbfPrimitiveType::Single:
                // Takes the four bytes over as the float's bit pattern, without a numeric
                // conversion.
                return std::bit_cast<float>(U32("a Single"));
            case NrbfPrimitiveType::DateTime: {
                const auto value = NrbfDateTime::FromBinary(U64("a DateTime"));
                if (!value) Fail("a DateTime is past the year 9999");
                return *value;
            }
            case NrbfPrimitiveType::None:
                break;
        }
        Fail("a primitive value of no type");
    }

    // Library ids resolve only against records already read, so a library has to come before the
    // class that names it.
    std::string LibraryName(std::int32_t id) {
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) Fail("library " + std::to_string(id) + " has not been defined");
        return it->second;
    }

    void ReadLibrary() {
        const std::int32_t id = I32("a library record");
        std::string name = Text("a library name");
        if (id == 0) Fail("a library has the id 0");
        // emplace keeps an existing entry and reports false, so a second definition is an error
        // and not a silent replacement.
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail("library " + std::to_string(id) + " is defined twice");
    }

    // Additional type information after the binary type bytes of a class or an array.
    NrbfMemberType TypeInfo(std::uint8_t binaryType) {
        // Only some kinds carry extra bytes: a primitive kind has one type byte, a system class a
        // name, another class a name and a library id, and strings nothing. Reading too few or too
        // many would put every later read out of step.
        NrbfMemberType type;
        switch (static_cast<NrbfBinaryType>(binaryType)) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                type.primitive = PrimitiveType("a primitive type");
                break;
            case NrbfBinaryType::SystemClass:
                type.className = Text("a class name");
                break;
            case NrbfBinaryType::Class:
                type.className = Text("a class name");
                type.library = LibraryName(I32("a library id"));
                break;
            case NrbfBinaryType::String:
            case NrbfBinaryType::StringArray:
                break;
            default:
                Fail("member type " + std::to_string(binaryType) +
                     " is not one of Primitive, String, SystemClass, Class, StringArray and PrimitiveArray");
        }
        // Stored after the switch, so only the kinds accepted above reach the result.
        type.binaryType = static_cast<NrbfBinaryType>(binaryType);
        return type;
    }

    // Files a finished object under its id. It costs one value on top of its contents, so an
    // instance with three members spends four in all.
    void AddObject(std::int32_t id, NrbfObject object) {
        if (id == 0) Fail("an object has the id 0");
        Spend(1);
        if (!doc_.objects.emplace(id, std::move(object)).second)
            Fail("object " + std::to_string(id) + " is defined twice");
    }

    // Counts the ReadObject calls under way. Objects written in place make ReadObject call itself
    // through RecordValue, so this limit bounds the use of the call stack: with a maxDepth of 3,
    // the fourth nested object fails.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.depth_ > parser.options_.limits.maxDepth) {
                parser.Fail("records are nested deeper than " +
                            std::to_string(parser.options_.limits.maxDepth));
            }
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    // An object record whose type byte has been read; returns its id.
    std::int32_t ReadObject(std::uint8_t type, bool inlined) {
        DepthGuard guard(*this);
        switch (static_cast<NrbfRecord>(type)) {
            case NrbfRecord::BinaryObjectString: {
                const std::int32_t id = I32("a string record");
                AddObject(id, NrbfObject::String(Text("a string")));
                return id;
            }
            case NrbfRecord::ClassWithId: {
                const std::int32_t id = I32("a ClassWithId record");
                const std::int32_t metadataId = I32("a ClassWithId record");
                // The number is the id of the object whose record first spelled the class out; its
                // member names and types are reused and not written again.
                const auto it = classes_.find(metadataId);
                if (it == classes_.end()) {
                    Fail("ClassWithId refers to the class of object " + std::to_string(metadataId) +
                         ", which has not been defined");
                }
                // The class is passed as a reference into classes_. Nested objects may add classes
                // meanwhile, which leaves the entries of a std::map where they are.
                ReadInstance(id, it->second, inlined);
                return id;
            }
            case NrbfRecord::SystemClassWithMembersAndTypes:
            case NrbfRecord::ClassWithMembersAndTypes: {
                const bool system =
                    type == static_cast<std::uint8_t>(NrbfRecord::SystemClassWithMembersAndTypes);
                const std::int32_t id = I32("a class record");
                auto cls = std::make_shared<NrbfClass>();
                cls->name = Text("a class name");
                // Two bytes is the least a member can take: one for the length of its name and one
                // for its type.
                const std::size_t count = Count("the member count", 2);
                if (count > options_.limits.maxMembers) {
                    Fail("class " + cls->name + " has " + std::to_string(count) + " members, more than the " +
                         std::to_string(options_.limits.maxMembers) + " allowed");
                }
                for (std::size_t i = 0; i < count; ++i) {
                    std::string name = Text("a member name");
                    // A linear search over the names so far. The member limit above keeps its cost
                    // bounded.
                    if (std::find(cls->memberNames.begin(), cls->memberNames.end(), name) !=
                        cls->memberNames.end()) {
                        Fail("class " + cls->name + " names the member " + name + " twice");
                    }
                    cls->memberNames.push_back(std::move(name));
                }
                std::vector<std::uint8_t> binaryTypes;
                // The stream holds the type bytes of all members first and their extra information
                // after that, so this takes two passes in the same order. For an Int32 and a
                // String member, that is two type bytes and then a single primitive type byte for
                // the first.
                for (std::size_t i = 0; i < count; ++i) binaryTypes.push_back(U8("the member types"));
                for (std::size_t i = 0; i < count; ++i) cls->memberTypes.push_back(TypeInfo(binaryTypes[i]));
                if (!system) {
                    cls->library = LibraryName(I32("a class record's library id"));
                    // An empty library marks a system class for allowClass and for whoever reads
                    // the document, so an ordinary class must not have one.
                    if (cls->library.empty())
                        Fail("class " + cls->name + " has a library with an empty name");
                }
                // Asked before any member value is read. Without a filter every class passes;
                // ClassWithId does not ask again, since it can only reuse a class that passed
                // here.
                if (options_.allowClass && !options_.allowClass(cls->name, cls->library)) {
                    Fail("the class " + cls->name + (system ? "" : " of " + cls->library) +
                         " is not expected here");
                }
                // Registered before its members are read, so that an object of the same class
                // nested inside can already refer to it by ClassWithId.
                if (!classes_.emplace(id, cls).second)
                    Fail("object " + std::to_string(id) + " is defined twice");
                ReadInstance(id, cls, inlined);
                return id;
            }
            case NrbfRecord::BinaryArray: {
                const std::int32_t id = I32("an array record");
                const std::uint8_t shape = U8("an array record");
                if (shape != 0)
                    Fail("array shape " + std::to_string(shape) + " is not a single-dimension array");
                const std::int32_t rank = I32("an array record");
                if (rank != 1)
                    Fail("an array of rank " + std::to_string(rank) + " is not a single-dimension array");
                const std::int32_t length = I32("an array record");
                // Only the sign is checked here, so that the conversion to an unsigned size holds.
                // ReadArray sets the length against the bytes left or the budget.
                if (length < 0) Fail("an array has a negative length");
                NrbfMemberType element = TypeInfo(U8("an array's element type"));
                ReadArray(id, NrbfArrayKind::Single, std::move(element), static_cast<std::size_t>(length));
                return id;
            }
            case NrbfRecord::ArraySinglePrimitive: {
                const std::int32_t id = I32("an array record");
                const std::int32_t length = I32("an array record");
                if (length < 0) Fail("an array has a negative length");
                const NrbfPrimitiveType element = PrimitiveType("an array's element type");
                ReadArray(id, NrbfArrayKind::SinglePrimitive, NrbfMemberType::Primitive(element),
                          static_cast<std::size_t>(length));
                return id;
            }
            case NrbfRecord::ArraySingleString: {
                const std::int32_t id = I32("an array record");
                const std::int32_t length = I32("an array record");
                if (length < 0) Fail("an array has a negative length");
                ReadArray(id, NrbfArrayKind::SingleString, NrbfMemberType::String(),
                          static_cast<std::size_t>(length));
                return id;
            }
            default:
                Unexpected(type, "as an object");
        }
    }

    void ReadInstance(std::int32_t id, const std::shared_ptr<const NrbfClass>& cls, bool inlined) {
        // Charged before the reserve, so the allocation stays within the budget however often a
        // class is reused.
        Spend(cls->memberTypes.size());
        std::vector<NrbfValue> members;
        members.reserve(cls->memberTypes.size());
        for (const NrbfMemberType& type : cls->memberTypes) {
            // Primitive members are bare values with no record byte in front; every other kind
            // starts with a record type, which RecordValue reads.
            if (type.binaryType == NrbfBinaryType::Primitive) {
                members.push_back(Primitive(type.primitive));
            } else {
                // Needed only for the call: outside an array RecordValue refuses runs of nulls, so
                // this stays 0.
                std::size_t nulls = 0;
                members.push_back(RecordValue(type, false, nulls));
            }
        }
        NrbfObject object = NrbfObject::Instance(cls, std::move(members));
        object.inlineValue = inlined;
        // Added after its members, so objects nested in it enter the document first. A member can
        // still refer back to it, as references are plain ids checked at the end of Parse.
        AddObject(id, std::move(object));
    }

    void ReadArray(std::int32_t id, NrbfArrayKind kind, NrbfMemberType element, std::size_t length) {
        std::vector<NrbfValue> elements;
        if (element.binaryType == NrbfBinaryType::Primitive) {
            const std::size_t size = PrimitiveSize(element.primitive);
            // Every element takes its full size in the stream, so the length can be tested before
            // anything is allocated. With 10 bytes left, an Int32 array may have 2 elements but
            // not 3.
            if (length > Left() / size) {
                Fail("an array of " + std::to_string(length) + " elements does not fit in the " +
                     std::to_string(Left()) + " bytes left");
            }
            Spend(length);
            elements.reserve(length);
            for (std::size_t i = 0; i < length; ++i) elements.push_back(Primitive(element.primitive));
        } else {
            // Runs of nulls let a few bytes stand for many elements, so the budget bounds the allocation.
            Spend(length);
            elements.reserve(length);
            // Each turn adds at least one element, because RecordValue refuses runs of zero or
            // fewer, so the loop comes to an end.
            while (elements.size() < length) {
                std::size_t nulls = 0;
                NrbfValue value = RecordValue(element, true, nulls);
                if (nulls > 0) {
                    // In an array of 5 with one element read, a run of 4 fills it and a run of 5
                    // is refused. Checking before the insert keeps the array at its stated length.
                    if (nulls > length - elements.size())
                        Fail("a run of nulls goes past the end of its array");
                    elements.insert(elements.end(), nulls, NrbfNull{});
                } else {
                    elements.push_back(value);
                }
            }
        }
        AddObject(id, NrbfObject::Array(kind, std::move(element), std::move(elements)));
    }

    // A member or element held by a record: null, a reference, or an object written in place. In arrays a
    // run of nulls sets nullRun instead.
    NrbfValue RecordValue(const NrbfMemberType& type, bool inArray, std::size_t& nullRun) {
        std::uint8_t record = 0;
        // Library records may stand in front of a value whose class needs them. They are taken in
        // here and do not count as the value.
        for (;;) {
            start_ = pos_;
            record = U8("a member value");
            if (record != static_cast<std::uint8_t>(NrbfRecord::BinaryLibrary)) break;
            ReadLibrary();
        }
        const bool wantsString = type.binaryType == NrbfBinaryType::String;
        switch (static_cast<NrbfRecord>(record)) {
            case NrbfRecord::ObjectNull:
                return NrbfNull{};
            case NrbfRecord::MemberReference: {
                const std::int32_t id = I32("a reference");
                if (id == 0) Fail("a reference to the id 0");
                // Whether the object exists is left to the end of Parse, as it may come later in
                // the stream.
                return NrbfRef{id};
            }
            case NrbfRecord::ObjectNullMultiple256:
            case NrbfRecord::ObjectNullMultiple: {
                if (!inArray) Unexpected(record, "outside an array");
                const bool small = record == static_cast<std::uint8_t>(NrbfRecord::ObjectNullMultiple256);
                // The short form holds its count in one byte, up to 255, the long form in four.
                // Zero is refused because ReadArray takes a nullRun of 0 to mean an ordinary
                // value.
                const std::int32_t n = small ? U8("a run of nulls") : I32("a run of nulls");
                if (n <= 0) Fail("a run of " + std::to_string(n) + " nulls");
                nullRun = static_cast<std::size_t>(n);
                return NrbfNull{};
            }
            case NrbfRecord::BinaryObjectString:
                if (!wantsString) Fail("a string where " + TypeText(type) + " is expected");
                // The object goes into the document under its own id and the holder gets a
                // reference, so objects written in place and objects referred to look the same to
                // the holder.
                return NrbfRef{ReadObject(record, true)};
            default:
                if (!IsObjectRecord(record)) Unexpected(record, "as a value");
                if (wantsString)
                    Fail(std::string("a ") + RecordName(record) + " record where a string is expected");
                return NrbfRef{ReadObject(record, true)};
        }
    }

    // Used only to word the message about a misplaced string, so a String type does not get here.
    static std::string TypeText(const NrbfMemberType& type) {
        switch (type.binaryType) {
            case NrbfBinaryType::SystemClass:
            case NrbfBinaryType::Class:
                return "an object of " + type.className;
            case NrbfBinaryType::StringArray:
                return "an array of strings";
            case NrbfBinaryType::PrimitiveArray:
                return "an array of primitives";
            default:
                return "another value";
        }
    }

    // Neither the bytes nor the options are copied; both must outlive the parser, which they do
    // within Read.
    std::span<const std::uint8_t> data_;
    const NrbfReader::Options& options_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;  // where the record being read starts, for messages
    // Values charged so far by Spend, never more than maxValues.
    std::size_t values_ = 0;
    int depth_ = 0;

public:
    // Public so that Read can fetch it after Parse has returned.
    std::size_t oddBooleans_ = 0;

private:
    NrbfDocument doc_;
    // Keyed by the id of the object that defined the class. The layout is shared by the instances
    // that use it, so it must not change once it is stored.
    std::map<std::int32_t, std::shared_ptr<const NrbfClass>> classes_;
    std::map<std::int32_t, std::string> libraries_;
};

}  // namespace

NrbfReader::Result NrbfReader::Read(std::span<const std::uint8_t> bytes, const Options& options) {
    Result result;
    try {
        Parser parser(bytes, options);
        // Assigned only when Parse returns, so after a failure the result carries the error and no
        // half-read document.
        result.document = parser.Parse();
        result.oddBooleans = parser.oddBooleans_;
    } catch (const Failure& failure) {
        result.error = failure.message;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading the stream";
    }
    return result;
}

}  // namespace engine
