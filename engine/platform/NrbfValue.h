#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The object graph of an MS-NRBF stream (the .NET binary serialisation format), as read by NrbfReader and
// written by NrbfWriter. Only the value kinds our save file needs exist here; the reader refuses the rest.

namespace engine {

enum class NrbfPrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Int32 = 8,
    Single = 11,
    DateTime = 13,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    SystemClass = 3,
    Class = 4,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Kind bits of a .NET DateTime. LocalAmbiguousDst is a local time in the hour that repeats when clocks go
// back.
enum class NrbfDateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2, LocalAmbiguousDst = 3 };

// A .NET DateTime as the stream holds it: 100 ns ticks since 0001-01-01 00:00 and the kind, kept exactly so
// that a stream reads and writes back the same (engine::DateTime is the game's own form).
struct NrbfDateTime {
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    std::int64_t ticks = 0;
    NrbfDateTimeKind kind = NrbfDateTimeKind::Unspecified;

    bool operator==(const NrbfDateTime&) const = default;

    // The 64 bits on the wire: ticks in the low 62 bits, the kind in the top two.
    std::uint64_t ToBinary() const;
    // Empty when the ticks are out of the calendar's range.
    static std::optional<NrbfDateTime> FromBinary(std::uint64_t bits);
};

struct NrbfNull {
    bool operator==(const NrbfNull&) const = default;
};

// A reference to an object of the document by its id.
struct NrbfRef {
    std::int32_t id = 0;
    bool operator==(const NrbfRef&) const = default;
};

// A member or element value. Strings, class instances and arrays are objects of the document, reached by
// NrbfRef.
using NrbfValue = std::variant<NrbfNull, bool, std::int32_t, float, NrbfDateTime, NrbfRef>;

// The declared type of a member or of an array's elements.
struct NrbfMemberType {
    NrbfBinaryType binaryType = NrbfBinaryType::Primitive;
    NrbfPrimitiveType primitive = NrbfPrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                                  // SystemClass and Class
    std::string library;                                    // Class: the library's name

    bool operator==(const NrbfMemberType&) const = default;

    static NrbfMemberType Primitive(NrbfPrimitiveType type) {
        return {NrbfBinaryType::Primitive, type, {}, {}};
    }
    static NrbfMemberType String() { return {NrbfBinaryType::String, NrbfPrimitiveType::None, {}, {}}; }
    static NrbfMemberType SystemClass(std::string name) {
        return {NrbfBinaryType::SystemClass, NrbfPrimitiveType::None, std::move(name), {}};
    }
    static NrbfMemberType Class(std::string name, std::string library) {
        return {NrbfBinaryType::Class, NrbfPrimitiveType::None, std::move(name), std::move(library)};
    }
};

// A class's layout as the stream records it. An empty library means a base-library (system) class.
struct NrbfClass {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    std::vector<NrbfMemberType> memberTypes;

    bool operator==(const NrbfClass&) const = default;
    bool IsSystem() const { return library.empty(); }
    // Index of a member, or -1.
    int MemberIndex(const std::string& member) const;
};

enum class NrbfObjectKind : std::uint8_t { String, Class, Array };

enum class NrbfArrayKind : std::uint8_t {
    SinglePrimitive,  // ArraySinglePrimitive
    SingleString,     // ArraySingleString
    Single,           // BinaryArray of rank 1 with its element type
};

struct NrbfObject {
    NrbfObjectKind kind = NrbfObjectKind::String;
    std::string text;                                 // String
    std::shared_ptr<const NrbfClass> type;            // Class
    bool inlineValue = false;                         // Class: written in place where it is used (a struct)
    NrbfArrayKind arrayKind = NrbfArrayKind::Single;  // Array
    NrbfMemberType elementType;                       // Array
    std::vector<NrbfValue> values;                    // Class: members in order; Array: elements

    static NrbfObject String(std::string text);
    static NrbfObject Instance(std::shared_ptr<const NrbfClass> type, std::vector<NrbfValue> members);
    static NrbfObject Array(NrbfArrayKind kind, NrbfMemberType elementType, std::vector<NrbfValue> elements);

    // A member's value by name, or nullptr.
    const NrbfValue* Member(const std::string& name) const;
};

// Every object of a stream by id, and the root's id.
struct NrbfDocument {
    std::int32_t rootId = 0;
    std::map<std::int32_t, NrbfObject> objects;

    // Adds an object under the next free positive id and returns a reference to it.
    NrbfRef Add(NrbfObject object);
    const NrbfObject* Find(std::int32_t id) const;
    // The object a value refers to; nullptr for null, primitives and dangling references.
    const NrbfObject* Resolve(const NrbfValue& value) const;
    const NrbfObject* Root() const { return Find(rootId); }
};

}  // namespace engine
