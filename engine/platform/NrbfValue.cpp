/*
 * Backs the in-memory object graph: packs and unpacks date-times, builds string, class and array
 * objects, and looks up members and objects. Objects point at each other by id: Add hands out the
 * NrbfRef that goes into another object's values, and Resolve turns it back into an object through
 * Find. A failed lookup gives nullptr, -1 or an empty optional instead of throwing.
 */
#include "engine/platform/NrbfValue.h"

#include <limits>

namespace engine {

namespace {

constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

}  // namespace

std::uint64_t NrbfDateTime::ToBinary() const {
    return (static_cast<std::uint64_t>(ticks) & kTicksMask) | (static_cast<std::uint64_t>(kind) << 62);
}

// The mask clears the top two bits, so the ticks cannot be negative and only the upper bound needs
// a check. The shift leaves 0 to 3, each a declared kind: 0x4000000000000001 reads as tick 1, Utc.
std::optional<NrbfDateTime> NrbfDateTime::FromBinary(std::uint64_t bits) {
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return NrbfDateTime{ticks, static_cast<NrbfDateTimeKind>(bits >> 62)};
}

int NrbfClass::MemberIndex(const std::string& member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

NrbfObject NrbfObject::String(std::string text) {
    NrbfObject object;
    object.kind = NrbfObjectKind::String;
    object.text = std::move(text);
    return object;
}

NrbfObject NrbfObject::Instance(std::shared_ptr<const NrbfClass> type, std::vector<NrbfValue> members) {
    NrbfObject object;
    object.kind = NrbfObjectKind::Class;
    object.type = std::move(type);
    object.values = std::move(members);
    return object;
}

NrbfObject NrbfObject::Array(NrbfArrayKind kind, NrbfMemberType elementType,
                             std::vector<NrbfValue> elements) {
    NrbfObject object;
    object.kind = NrbfObjectKind::Array;
    object.arrayKind = kind;
    object.elementType = std::move(elementType);
    object.values = std::move(elements);
    return object;
}

const NrbfValue* NrbfObject::Member(const std::string& name) const {
    if (kind != NrbfObjectKind::Class || !type) return nullptr;
    const int index = type->MemberIndex(name);
    // An object can hold fewer values than its class has names, so the index is checked against
    // values as well.
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(index)];
}

// Ids 1 and 5 give 6, leaving the gap; a document with only negative ids continues at 1. rootId is
// left for the caller to set.
NrbfRef NrbfDocument::Add(NrbfObject object) {
    std::int32_t id = 1;
    if (!objects.empty() && objects.rbegin()->first >= 1) {
        id = objects.rbegin()->first == std::numeric_limits<std::int32_t>::max()
                 ? 0
                 : objects.rbegin()->first + 1;
        // Ids of a read stream may reach the top of the range; fall back to the first free one.
        for (; id == 0 || objects.count(id); ++id) {
        }
    }
    objects.emplace(id, std::move(object));
    return NrbfRef{id};
}

const NrbfObject* NrbfDocument::Find(std::int32_t id) const {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

const NrbfObject* NrbfDocument::Resolve(const NrbfValue& value) const {
    const auto* ref = std::get_if<NrbfRef>(&value);
    return ref ? Find(ref->id) : nullptr;
}

}  // namespace engine
