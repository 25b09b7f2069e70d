#include "progress/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "engine/platform/DataFile.h"
#include "engine/platform/NrbfNames.h"
#include "engine/platform/NrbfReader.h"
#include "engine/platform/NrbfWriter.h"

using engine::NrbfArrayKind;
using engine::NrbfBinaryType;
using engine::NrbfClass;
using engine::NrbfDateTime;
using engine::NrbfDateTimeKind;
using engine::NrbfDocument;
using engine::NrbfMemberType;
using engine::NrbfNames;
using engine::NrbfNull;
using engine::NrbfObject;
using engine::NrbfObjectKind;
using engine::NrbfPrimitiveType;
using engine::NrbfRef;
using engine::NrbfValue;

namespace {

const std::string kSaveDataClass = "SaveData";
const std::string kTrickClass = "AllUnlockableElements+Trick";

// The base-library names, in their 4.0 form (2.0 names are normalised before they are compared).
std::string ListOf(const std::string& type) {
    return NrbfNames::List(NrbfNames::Arg(type));
}
const std::string kListOfStrings = ListOf(NrbfNames::String());
const std::string kListOfInts = ListOf(NrbfNames::Int32());
const std::string kListOfBools = ListOf(NrbfNames::Boolean());
const std::string kStringArg = NrbfNames::Arg(NrbfNames::String());
const std::string kListOfBoolsArg = NrbfNames::Arg(kListOfBools);
const std::string kLevelTable = NrbfNames::Dictionary(kStringArg, kListOfBoolsArg);
const std::string kLevelPair = NrbfNames::KeyValuePair(kStringArg, kListOfBoolsArg);
const std::string kComparer = NrbfNames::GenericEqualityComparer(kStringArg);
const std::string kTrickListPrefix = "System.Collections.Generic.List`1[[" + kTrickClass + ", ";

std::string ListOfTricks(const std::string& library) {
    return NrbfNames::List(NrbfNames::Arg(kTrickClass, library));
}

bool IsListOfTricks(const std::string& name) {
    return name.size() > kTrickListPrefix.size() + 2 && name.starts_with(kTrickListPrefix) &&
           name.ends_with("]]") && name.find(']', kTrickListPrefix.size()) == name.size() - 2;
}

// Bucket count .NET's Dictionary reaches after n additions (its primes: 3, 7, 17, 37, 89, 197...).
std::int32_t HashSizeFor(std::size_t n) {
    auto isPrime = [](std::int64_t v) {
        if (v < 2) return false;
        for (std::int64_t d = 2; d * d <= v; ++d) {
            if (v % d == 0) return false;
        }
        return true;
    };
    auto primeAtLeast = [&](std::int64_t v) {
        static constexpr std::int64_t kPrimes[] = {3,   7,   11,  17,  23,  29,  37,  47,
                                                   59,  71,  89,  107, 131, 163, 197, 239,
                                                   293, 353, 431, 521, 631, 761, 919, 1103};
        for (std::int64_t p : kPrimes) {
            if (p >= v) return p;
        }
        for (std::int64_t c = v | 1;; c += 2) {
            if (isPrime(c) && (c - 1) % 101 != 0) return c;
        }
    };
    std::int64_t size = 0;
    for (std::size_t count = 0; count < n; ++count) {
        if (static_cast<std::int64_t>(count) == size) size = size == 0 ? 3 : primeAtLeast(2 * size);
    }
    return static_cast<std::int32_t>(size);
}

// ---- writing ----

class Builder {
public:
    explicit Builder(const std::string& library) : library_(library) {
        auto system = [](std::string name, std::vector<std::string> names,
                         std::vector<NrbfMemberType> types) {
            return std::make_shared<NrbfClass>(
                NrbfClass{std::move(name), {}, std::move(names), std::move(types)});
        };
        const auto int32 = NrbfMemberType::Primitive(NrbfPrimitiveType::Int32);
        const auto boolean = NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean);
        const auto single = NrbfMemberType::Primitive(NrbfPrimitiveType::Single);
        const std::vector<std::string> listMembers = {"_items", "_size", "_version"};
        stringList_ =
            system(kListOfStrings, listMembers, {{NrbfBinaryType::StringArray, {}, {}, {}}, int32, int32});
        intList_ = system(kListOfInts, listMembers,
                          {{NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Int32, {}, {}}, int32, int32});
        boolList_ =
            system(kListOfBools, listMembers,
                   {{NrbfBinaryType::PrimitiveArray, NrbfPrimitiveType::Boolean, {}, {}}, int32, int32});
        trickList_ = system(ListOfTricks(library), listMembers,
                            {NrbfMemberType::Class(kTrickClass + "[]", library), int32, int32});
        levelTable_ = system(kLevelTable, {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                             {int32, NrbfMemberType::SystemClass(kComparer), int32,
                              NrbfMemberType::SystemClass(kLevelPair + "[]")});
        // A dictionary that was never filled has no pairs member.
        emptyLevelTable_ = system(kLevelTable, {"Version", "Comparer", "HashSize"},
                                  {int32, NrbfMemberType::SystemClass(kComparer), int32});
        comparer_ = system(kComparer, {}, {});
        levelPair_ = system(kLevelPair, {"key", "value"},
                            {NrbfMemberType::String(), NrbfMemberType::SystemClass(kListOfBools)});
        trick_ = std::make_shared<NrbfClass>(
            NrbfClass{kTrickClass,
                      library,
                      {"_characterTrick", "_skateTrick", "_trickUnlocked", "_trickName", "_loops",
                       "_itemPrice", "_itemRarity", "_position"},
                      {NrbfMemberType::String(), NrbfMemberType::String(), boolean, NrbfMemberType::String(),
                       boolean, int32, single, int32}});
    }

    NrbfDocument Build(const SaveData& save) {
        auto saveClass = std::make_shared<NrbfClass>();
        saveClass->name = kSaveDataClass;
        saveClass->library = library_;
        std::vector<NrbfValue> members;
        for (const SaveData::Member& member : SaveData::Members()) {
            saveClass->memberNames.push_back(member.name);
            std::visit([&](auto field) { members.push_back(Member(save.*field, saveClass->memberTypes)); },
                       member.field);
        }
        doc_.rootId = doc_.Add(NrbfObject::Instance(saveClass, std::move(members))).id;
        return std::move(doc_);
    }

private:
    using Types = std::vector<NrbfMemberType>;

    NrbfValue Text(const std::string& text) { return doc_.Add(NrbfObject::String(text)); }

    NrbfValue Member(const SaveData::Text& text, Types& types) {
        types.push_back(NrbfMemberType::String());
        if (!text) return NrbfNull{};
        return Text(*text);
    }

    NrbfValue Member(std::int32_t value, Types& types) {
        types.push_back(NrbfMemberType::Primitive(NrbfPrimitiveType::Int32));
        return value;
    }

    NrbfValue Member(bool value, Types& types) {
        types.push_back(NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean));
        return value;
    }

    NrbfValue Member(const engine::DateTime& value, Types& types) {
        types.push_back(NrbfMemberType::Primitive(NrbfPrimitiveType::DateTime));
        return NrbfDateTime{value.ticks, static_cast<NrbfDateTimeKind>(value.kind)};
    }

    NrbfValue Member(const std::vector<std::string>& list, Types& types) {
        types.push_back(NrbfMemberType::SystemClass(stringList_->name));
        std::vector<NrbfValue> items;
        for (const std::string& text : list) items.push_back(Text(text));
        return List(stringList_,
                    NrbfObject::Array(NrbfArrayKind::SingleString, NrbfMemberType::String(), items));
    }

    NrbfValue Member(const std::vector<std::int32_t>& list, Types& types) {
        types.push_back(NrbfMemberType::SystemClass(intList_->name));
        return List(intList_, NrbfObject::Array(NrbfArrayKind::SinglePrimitive,
                                                NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                                std::vector<NrbfValue>(list.begin(), list.end())));
    }

    NrbfValue Member(const std::vector<bool>& list, Types& types) {
        types.push_back(NrbfMemberType::SystemClass(boolList_->name));
        return BoolList(list);
    }

    NrbfValue Member(const std::vector<SaveData::Trick>& list, Types& types) {
        types.push_back(NrbfMemberType::SystemClass(trickList_->name));
        std::vector<NrbfValue> items;
        for (const SaveData::Trick& t : list) {
            items.push_back(doc_.Add(NrbfObject::Instance(
                trick_, {Text(t._characterTrick), Text(t._skateTrick), t._trickUnlocked, Text(t._trickName),
                         t._loops, t._itemPrice, t._itemRarity, t._position})));
        }
        return List(trickList_,
                    NrbfObject::Array(NrbfArrayKind::Single, NrbfMemberType::Class(kTrickClass, library_),
                                      std::move(items)));
    }

    NrbfValue Member(const SaveData::LevelObjectifs& table, Types& types) {
        types.push_back(NrbfMemberType::SystemClass(kLevelTable));
        const NrbfValue comparer = doc_.Add(NrbfObject::Instance(comparer_, {}));
        const auto count = static_cast<std::int32_t>(table.size());
        if (table.empty()) return doc_.Add(NrbfObject::Instance(emptyLevelTable_, {0, comparer, 0}));
        std::vector<NrbfValue> pairs;
        for (const auto& [code, flags] : table) {
            NrbfObject pair = NrbfObject::Instance(levelPair_, {Text(code), BoolList(flags)});
            pair.inlineValue = true;
            pairs.push_back(doc_.Add(std::move(pair)));
        }
        const NrbfValue array = doc_.Add(NrbfObject::Array(
            NrbfArrayKind::Single, NrbfMemberType::SystemClass(kLevelPair), std::move(pairs)));
        return doc_.Add(
            NrbfObject::Instance(levelTable_, {count, comparer, HashSizeFor(table.size()), array}));
    }

    NrbfValue BoolList(const std::vector<bool>& list) {
        return List(boolList_, NrbfObject::Array(NrbfArrayKind::SinglePrimitive,
                                                 NrbfMemberType::Primitive(NrbfPrimitiveType::Boolean),
                                                 std::vector<NrbfValue>(list.begin(), list.end())));
    }

    // A list written as if built from a collection: capacity equal to its size, version 0.
    NrbfValue List(const std::shared_ptr<NrbfClass>& type, NrbfObject items) {
        const auto size = static_cast<std::int32_t>(items.values.size());
        const NrbfValue array = doc_.Add(std::move(items));
        return doc_.Add(NrbfObject::Instance(type, {array, size, 0}));
    }

    std::string library_;
    NrbfDocument doc_;
    std::shared_ptr<NrbfClass> stringList_, intList_, boolList_, trickList_, levelTable_, emptyLevelTable_,
        comparer_, levelPair_, trick_;
};

// ---- reading ----

struct Failure {
    std::string message;
};

class Mapper {
public:
    explicit Mapper(const NrbfDocument& doc) : doc_(doc) {}

    // What was read in place of a value that made no sense, one line each.
    std::vector<std::string> repairs;

    SaveData Map() {
        const NrbfObject& root = *doc_.Root();
        if (root.kind != NrbfObjectKind::Class || root.type->name != kSaveDataClass) {
            Fail("the file's root object is not a SaveData");
        }
        ExpectMembers(root, "SaveData", MemberNames(), {});
        SaveData save;
        for (const SaveData::Member& member : SaveData::Members()) {
            where_ = std::string("SaveData member ") + member.name;
            const NrbfValue& value = *root.Member(member.name);
            std::visit([&](auto field) { Read(value, save.*field); }, member.field);
        }
        return save;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw Failure{where_.empty() ? message : where_ + ": " + message};
    }

    void Repaired(const std::string& message) { repairs.push_back(where_ + ": " + message); }

    static std::vector<std::string> MemberNames() {
        std::vector<std::string> names;
        for (const SaveData::Member& member : SaveData::Members()) names.push_back(member.name);
        return names;
    }

    static std::string Name(const NrbfObject& object) {
        return NrbfNames::NormaliseCorlib(object.type->name);
    }

    // The members an object must have, all of them, and those it may have besides.
    void ExpectMembers(const NrbfObject& object, const std::string& what,
                       const std::vector<std::string>& required,
                       const std::vector<std::string>& optional) const {
        for (const std::string& name : required) {
            if (object.type->MemberIndex(name) < 0) Fail(what + " has no member " + name);
        }
        for (const std::string& name : object.type->memberNames) {
            if (std::find(required.begin(), required.end(), name) == required.end() &&
                std::find(optional.begin(), optional.end(), name) == optional.end()) {
                Fail(what + " has an unknown member " + name);
            }
        }
    }

    const NrbfObject& Object(const NrbfValue& value, const char* what) const {
        if (std::holds_alternative<NrbfNull>(value)) Fail(std::string(what) + " is null");
        const NrbfObject* object = doc_.Resolve(value);
        if (!object) Fail(std::string(what) + " is a plain value, not an object");
        return *object;
    }

    const NrbfObject& Instance(const NrbfValue& value, const char* what, const std::string& name) const {
        const NrbfObject& object = Object(value, what);
        if (object.kind != NrbfObjectKind::Class) Fail(std::string(what) + " is not an object of a class");
        if (Name(object) != name) Fail(std::string(what) + " is a " + object.type->name + ", not a " + name);
        return object;
    }

    template <class T>
    T Primitive(const NrbfValue& value, const char* what) const {
        const T* v = std::get_if<T>(&value);
        if (!v) Fail(std::string(what) + " is not " + TypeName<T>());
        return *v;
    }

    template <class T>
    static const char* TypeName() {
        if constexpr (std::is_same_v<T, bool>) return "a Boolean";
        if constexpr (std::is_same_v<T, std::int32_t>) return "an Int32";
        if constexpr (std::is_same_v<T, float>) return "a Single";
        return "a DateTime";
    }

    std::optional<std::string> OptionalText(const NrbfValue& value, const char* what) const {
        if (std::holds_alternative<NrbfNull>(value)) return std::nullopt;
        const NrbfObject* object = doc_.Resolve(value);
        if (!object || object->kind != NrbfObjectKind::String) Fail(std::string(what) + " is not a string");
        return object->text;
    }

    std::string RequiredText(const NrbfValue& value, const char* what) const {
        auto text = OptionalText(value, what);
        if (!text) Fail(std::string(what) + " is null");
        return *text;
    }

    void Read(const NrbfValue& value, SaveData::Text& out) { out = OptionalText(value, "the text"); }
    void Read(const NrbfValue& value, std::int32_t& out) {
        out = Primitive<std::int32_t>(value, "the value");
    }
    void Read(const NrbfValue& value, bool& out) { out = Primitive<bool>(value, "the value"); }
    void Read(const NrbfValue& value, engine::DateTime& out) {
        const auto time = Primitive<NrbfDateTime>(value, "the value");
        out.ticks = time.ticks;
        // The flag of a local time in a repeated hour means nothing to the game.
        out.kind = time.kind == NrbfDateTimeKind::LocalAmbiguousDst
                       ? engine::DateTime::Kind::Local
                       : static_cast<engine::DateTime::Kind>(time.kind);
    }

    // A List<T>'s used elements: the first _size slots of its _items array.
    std::vector<NrbfValue> ListItems(const NrbfValue& value, const std::string& name, bool primitive) {
        const NrbfObject& list = Instance(value, "the list", name);
        ExpectMembers(list, "the list", {"_items", "_size", "_version"}, {});
        const NrbfObject& items = Object(*list.Member("_items"), "the list's _items");
        if (items.kind != NrbfObjectKind::Array) Fail("the list's _items is not an array");
        if ((items.elementType.binaryType == NrbfBinaryType::Primitive) != primitive) {
            Fail("the list's _items holds elements of the wrong kind");
        }
        const auto size = Primitive<std::int32_t>(*list.Member("_size"), "the list's _size");
        Primitive<std::int32_t>(*list.Member("_version"), "the list's _version");
        if (size < 0 || static_cast<std::size_t>(size) > items.values.size()) {
            Fail("the list's _size " + std::to_string(size) + " is outside its array of " +
                 std::to_string(items.values.size()));
        }
        return {items.values.begin(), items.values.begin() + size};
    }

    // A null name names nothing: it is left out, and the rest of the list kept.
    void Read(const NrbfValue& value, std::vector<std::string>& out) {
        for (const NrbfValue& item : ListItems(value, kListOfStrings, false)) {
            if (auto text = OptionalText(item, "an entry")) {
                out.push_back(std::move(*text));
            } else {
                Repaired("a null entry is left out");
            }
        }
    }

    void Read(const NrbfValue& value, std::vector<std::int32_t>& out) {
        for (const NrbfValue& item : ListItems(value, kListOfInts, true))
            out.push_back(Primitive<std::int32_t>(item, "an entry"));
    }

    void Read(const NrbfValue& value, std::vector<bool>& out) {
        for (const NrbfValue& item : ListItems(value, kListOfBools, true))
            out.push_back(Primitive<bool>(item, "an entry"));
    }

    // A null trick is left out; a null text in a trick takes the catalogue's, found by the trick's name or
    // else by its two animations. A trick the catalogue cannot complete is left out.
    void Read(const NrbfValue& value, std::vector<SaveData::Trick>& out) {
        const NrbfObject& list = Object(value, "the list");
        if (list.kind != NrbfObjectKind::Class || !IsListOfTricks(Name(list)))
            Fail("the value is not a list of tricks");
        for (const NrbfValue& item : ListItems(value, Name(list), false)) {
            if (std::holds_alternative<NrbfNull>(item)) {
                Repaired("a null trick is left out");
                continue;
            }
            const NrbfObject& trick = Instance(item, "a trick", kTrickClass);
            if (trick.type->IsSystem()) Fail("a trick has no library");
            ExpectMembers(trick, "a trick",
                          {"_characterTrick", "_skateTrick", "_trickUnlocked", "_trickName", "_loops",
                           "_itemPrice", "_itemRarity", "_position"},
                          {});
            SaveData::Trick t;
            auto character = OptionalText(*trick.Member("_characterTrick"), "the trick's _characterTrick");
            auto skate = OptionalText(*trick.Member("_skateTrick"), "the trick's _skateTrick");
            auto name = OptionalText(*trick.Member("_trickName"), "the trick's _trickName");
            t._trickUnlocked = Primitive<bool>(*trick.Member("_trickUnlocked"), "the trick's _trickUnlocked");
            t._loops = Primitive<bool>(*trick.Member("_loops"), "the trick's _loops");
            t._itemPrice = Primitive<std::int32_t>(*trick.Member("_itemPrice"), "the trick's _itemPrice");
            t._itemRarity = Primitive<float>(*trick.Member("_itemRarity"), "the trick's _itemRarity");
            t._position = Primitive<std::int32_t>(*trick.Member("_position"), "the trick's _position");
            if (!character || !skate || !name) {
                const SaveData::Trick* known = CatalogueTrick(name, character, skate);
                if (!known) {
                    Repaired("a trick with a null text the catalogue cannot fill is left out");
                    continue;
                }
                Repaired("a null text of the trick " + known->_trickName + " takes the catalogue's");
                character = character.value_or(known->_characterTrick);
                skate = skate.value_or(known->_skateTrick);
                name = name.value_or(known->_trickName);
            }
            t._characterTrick = std::move(*character);
            t._skateTrick = std::move(*skate);
            t._trickName = std::move(*name);
            out.push_back(std::move(t));
        }
    }

    static const SaveData::Trick* CatalogueTrick(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& character,
                                                 const std::optional<std::string>& skate) {
        static const std::vector<SaveData::Trick> catalogue = AllUnlockableElements::CatalogueTricks();
        for (const SaveData::Trick& trick : catalogue) {
            if (name ? trick._trickName == *name
                     : character && skate && trick._characterTrick == *character && trick._skateTrick == *skate)
                return &trick;
        }
        return nullptr;
    }

    // Read the way .NET rebuilds a Dictionary: no buckets means no entries, whatever pairs were written.
    void Read(const NrbfValue& value, SaveData::LevelObjectifs& out) {
        const NrbfObject& table = Instance(value, "the table", kLevelTable);
        ExpectMembers(table, "the table", {"Version", "Comparer", "HashSize"}, {"KeyValuePairs"});
        Primitive<std::int32_t>(*table.Member("Version"), "the table's Version");
        const NrbfObject& comparer = Instance(*table.Member("Comparer"), "the table's Comparer", kComparer);
        if (!comparer.type->memberNames.empty()) Fail("the table's Comparer has members");
        const auto hashSize = Primitive<std::int32_t>(*table.Member("HashSize"), "the table's HashSize");
        if (hashSize < 0) Fail("the table's HashSize is negative");
        if (hashSize == 0) return;
        const NrbfValue* pairsValue = table.Member("KeyValuePairs");
        if (!pairsValue) Fail("the table has buckets but no KeyValuePairs");
        const NrbfObject& pairs = Object(*pairsValue, "the table's KeyValuePairs");
        if (pairs.kind != NrbfObjectKind::Array ||
            pairs.elementType.binaryType == NrbfBinaryType::Primitive) {
            Fail("the table's KeyValuePairs is not an array of pairs");
        }
        std::set<std::string> seen;
        for (const NrbfValue& element : pairs.values) {
            const NrbfObject& pair = Instance(element, "a pair of the table", kLevelPair);
            ExpectMembers(pair, "a pair of the table", {"key", "value"}, {});
            std::string key = RequiredText(*pair.Member("key"), "a key of the table");
            if (!seen.insert(key).second) Fail("the table holds the key \"" + key + "\" twice");
            std::vector<bool> flags;
            const std::string outer = where_;
            where_ += " \"" + key + "\"";
            Read(*pair.Member("value"), flags);
            where_ = outer;
            out.emplace_back(std::move(key), std::move(flags));
        }
    }

    const NrbfDocument& doc_;
    std::string where_;
};

bool AllowedClass(const std::string& name, const std::string& library) {
    if (!library.empty()) return name == kSaveDataClass || name == kTrickClass;
    const std::string normal = NrbfNames::NormaliseCorlib(name);
    return normal == kListOfStrings || normal == kListOfInts || normal == kListOfBools ||
           normal == kLevelTable || normal == kLevelPair || normal == kComparer || IsListOfTricks(normal);
}

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse to sync a folder
    ::close(fd);
}

// Renames without replacing: fails when the target exists.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A hard link fails on an existing target as well.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::vector<std::uint8_t> SaveFile::Encode(const SaveData& data, const Options& options) {
    const NrbfDocument doc = Builder(options.libraryName).Build(data);
    auto result = engine::NrbfWriter::Write(doc);
    // The document is built here and always consistent.
    return result.bytes ? std::move(*result.bytes) : std::vector<std::uint8_t>{};
}

SaveFile::ReadResult SaveFile::Decode(std::span<const std::uint8_t> bytes) {
    engine::NrbfReader::Options options;
    options.limits.maxBytes = kMaxBytes;
    options.limits.maxValues = kMaxValues;
    options.allowClass = AllowedClass;
    options.anyBooleanByte = true;
    ReadResult result;
    auto read = engine::NrbfReader::Read(bytes, options);
    if (!read.document) {
        result.error = read.error;
        return result;
    }
    if (read.oddBooleans > 0) {
        result.repairs.push_back(std::to_string(read.oddBooleans) +
                                 " Boolean bytes other than 0 and 1 read as true");
    }
    try {
        Mapper mapper(*read.document);
        result.data = mapper.Map();
        result.repairs.insert(result.repairs.end(), mapper.repairs.begin(), mapper.repairs.end());
    } catch (const Failure& failure) {
        result.error = failure.message;
    }
    return result;
}

SaveFile::ReadResult SaveFile::Read(const std::filesystem::path& file) {
    ReadResult result;
    const engine::DataFile read = engine::DataFile::Read(file, kMaxBytes);
    if (!read) {
        result.missing = read.missing;
        result.error = read.error;
        return result;
    }
    result = Decode(*read.bytes);
    if (!result.data) result.error = file.string() + ": " + result.error;
    return result;
}

std::filesystem::path SaveFile::Target(const std::filesystem::path& file) {
    std::filesystem::path target = file;
    std::error_code error;
    // Bounded as the system bounds it, so that a loop of links ends.
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(target, error); ++hop) {
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

void SaveFile::ClearTemporaries(const std::filesystem::path& file) {
    const std::filesystem::path target = Target(file);
    // Older versions wrote one fixed name, "Save.dat.tmp".
    const std::string fixed = target.filename().string() + ".tmp";
    const std::string prefix = target.filename().string() + kTemporarySuffix;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name != fixed && !name.starts_with(prefix)) continue;
        std::error_code ignored;
        // A folder of that name is removed only when empty: it may hold something that is not ours.
        if (entry.is_regular_file(ignored) || entry.is_symlink(ignored) || entry.is_directory(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

SaveFile::WriteResult SaveFile::WriteTemporary(const std::filesystem::path& file,
                                               std::span<const std::uint8_t> bytes) {
    WriteResult result;
    const std::filesystem::path target = Target(file);
    // A fresh name for every write, so that nothing left in the way (a stale file, a folder) can block one.
    std::string pattern = target.string() + kTemporarySuffix + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        result.error = ErrnoText("cannot create", pattern);
        return result;
    }
    const std::filesystem::path temporary = pattern;
    ::fchmod(fd, 0644);
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        errno = written ? errno : savedErrno;
        result.error = ErrnoText("cannot write", temporary);
        ::unlink(temporary.c_str());
        return result;
    }
    result.ok = true;
    result.temporary = temporary;
    return result;
}

SaveFile::WriteResult SaveFile::Replace(const std::filesystem::path& file,
                                        const std::filesystem::path& temporary) {
    WriteResult result;
    const std::filesystem::path target = Target(file);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        result.error = ErrnoText("cannot replace", target);
        ::unlink(temporary.c_str());
        return result;
    }
    SyncFolder(target.parent_path());
    result.ok = true;
    return result;
}

SaveFile::WriteResult SaveFile::Write(const std::filesystem::path& file, const SaveData& data,
                                      const Options& options, std::optional<engine::DateTime> now) {
    WriteResult result;
    const std::vector<std::uint8_t> bytes = Encode(data, options);
    if (bytes.empty()) {
        result.error = "the save record could not be encoded";
        return result;
    }
    // Through a link the save goes to the file it names, which is replaced whole; the link stays.
    const std::filesystem::path target = Target(file);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status)) {
            result.error = target.string() + " exists and is not a file; nothing was written";
            return result;
        }
        // The file already holding these very bytes is left alone: start-up saves what it has just read, and
        // a flush to the disk costs more than the rest of the start on a busy one.
        const engine::DataFile existing = engine::DataFile::Read(target, kMaxBytes);
        if (existing && std::equal(existing.bytes->begin(), existing.bytes->end(), bytes.begin(), bytes.end())) {
            result.ok = true;
            return result;
        }
        if (!existing || !Decode(*existing.bytes)) {
            const SetAsideResult aside = SetAside(target, now.value_or(engine::DeviceClock::Now()));
            if (!aside) {
                result.error = "the unreadable " + target.string() + " could not be set aside (" +
                               aside.error + "); nothing was written";
                return result;
            }
            result.setAside = *aside.path;
        }
    }
    WriteResult temporary = WriteTemporary(target, bytes);
    if (!temporary) {
        temporary.setAside = result.setAside;
        return temporary;
    }
    WriteResult replaced = Replace(target, temporary.temporary);
    replaced.setAside = result.setAside;
    return replaced;
}

SaveFile::SetAsideResult SaveFile::SetAside(const std::filesystem::path& file, const engine::DateTime& now) {
    SetAsideResult result;
    // "2025-01-31T10:15:02.0000000" -> "20250131-101502"
    std::string stamp;
    for (char ch : now.ToIso().substr(0, 19)) {
        if (ch >= '0' && ch <= '9') stamp += ch;
        if (ch == 'T') stamp += '-';
    }
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::filesystem::path target = file;
        target += std::string(".unreadable-") + stamp;
        if (attempt > 1) target += "-" + std::to_string(attempt);
        if (RenameNoReplace(file, target)) {
            SyncFolder(file.parent_path());
            result.path = target;
            return result;
        }
        if (errno != EEXIST) {
            result.error = ErrnoText("cannot move", file);
            return result;
        }
    }
    result.error = "too many unreadable saves are already kept beside " + file.string();
    return result;
}
