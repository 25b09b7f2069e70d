/*
 * Turns the JSON text of a level into a LevelData, or into one message naming the field at fault.
 * Load reads the file's text and hands it to Parse, which refuses bad JSON, repeated fields and
 * unknown kinds, then walks kKinds in table order so that a kind can check ids against kinds
 * already read. The readers throw FieldError at the first problem and Parse turns it into the
 * message, so no half-read level is returned. Small value checkers sit beneath the readers, and
 * Fields makes the reader of an object account for each of its members.
 */
#include "level/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using nlohmann::json;

// A problem with one field; `field` is a path such as rails[2].lane.
struct FieldError : std::runtime_error {
    // The base's what() carries the expectation alone; Parse joins it to the field, as in:
    // rails[2].lane: expected a whole number from 1, not 0.
    FieldError(std::string f, const std::string& expected)
        : std::runtime_error(expected), field(std::move(f)) {}
    std::string field;
};

// The text in what completes the sentence that Parse starts with "expected". Because this never
// returns, code after a check may rely on the checked condition.
[[noreturn]] void Expected(const std::string& field, const std::string& what) {
    throw FieldError(field, what);
}

// A dump of more than 40 characters is cut to 37 and three dots, so a large wrong value, such as a
// whole list, cannot flood the message.
std::string Shown(const json& v) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Far beyond any level, yet small enough that the scene builder's pieces and the collision sweeps stay
// bounded and exact.
constexpr double kMaxCoordinate = 100000.0;
// The skater's own cap on pushes; a faster start would carry it where no rule was made for.
constexpr double kMaxSkaterSpeed = 23.0;
constexpr double kMaxCarSpeed = 100.0;
constexpr double kMaxScale = 100.0;

// A stream writes 23 as "23", where std::to_string would give "23.000000".
std::string Bound(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A number from `min` to `max`, both included, that a float holds.
float NumberIn(const json& v, const std::string& field, double min, double max) {
    // The type test comes first because reading a text as a number throws json's own exception,
    // which Parse does not catch. The range is tested on the double, before rounding to float.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || !std::isfinite(v.get<float>()) ||
        v.get<double>() < min || v.get<double>() > max)
        Expected(field, "a number from " + Bound(min) + " to " + Bound(max) + ", not " + Shown(v));
    // Rounding can still turn a tiny positive number such as 1e-60 into 0, so callers that need a
    // value above 0 test the float they get.
    return v.get<float>();
}

// Coordinates, sizes and times.
float Number(const json& v, const std::string& field) {
    return NumberIn(v, field, -kMaxCoordinate, kMaxCoordinate);
}

int Whole(const json& v, const std::string& field, int min) {
    // The upper limit keeps the value inside a 32-bit int. 2.0 is refused too: a JSON number with
    // a decimal point is not an integer to the parser.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > 1000000000)
        Expected(field, "a whole number from " + std::to_string(min) + ", not " + Shown(v));
    return v.get<int>();
}

std::string Text(const json& v, const std::string& field) {
    // Refusing empty texts keeps ids usable as references: an empty Rail::id means the rail has
    // none.
    if (!v.is_string() || v.get<std::string>().empty()) Expected(field, "a non-empty text, not " + Shown(v));
    return v.get<std::string>();
}

bool Flag(const json& v, const std::string& field) {
    if (!v.is_boolean()) Expected(field, "true or false, not " + Shown(v));
    return v.get<bool>();
}

// [x, y] at depth 0, or [x, y, z].
glm::vec3 Position(const json& v, const std::string& field) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        Expected(field, "a position [x, y] or [x, y, z], not " + Shown(v));
    glm::vec3 p(0.0f);
    for (std::size_t i = 0; i < v.size(); ++i)
        p[static_cast<int>(i)] = Number(v[i], field + "[" + std::to_string(i) + "]");
    return p;
}

glm::vec3 Vector3(const json& v, const std::string& field) {
    // The length is tested here because Position would also take two numbers and set z to 0, which
    // would silently give a box corner or a car size a wrong depth.
    if (!v.is_array() || v.size() != 3) Expected(field, "three numbers [x, y, z], not " + Shown(v));
    return Position(v, field);
}

glm::vec2 Pair(const json& v, const std::string& field) {
    if (!v.is_array() || v.size() != 2) Expected(field, "two numbers, not " + Shown(v));
    return {Number(v[0], field + "[0]"), Number(v[1], field + "[1]")};
}

// A width and a height, both above 0.
glm::vec2 Size(const json& v, const std::string& field) {
    const glm::vec2 size = Pair(v, field);
    if (size.x <= 0.0f || size.y <= 0.0f) Expected(field, "a width and a height above 0");
    return size;
}

// The fields of one object: required and optional ones are read through it, and anything left unread is
// refused, so a misspelt field never passes unnoticed.
class Fields {
public:
    // Keeps a reference to v, so the parsed document has to outlive this object. The check uses
    // path_, as path has been moved from by then.
    Fields(const json& v, std::string path) : v_(v), path_(std::move(path)) {
        if (!v.is_object()) Expected(path_, "an object, not " + Shown(v));
    }
    std::string Path(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }
    const json& Required(const std::string& name) {
        if (!v_.contains(name)) Expected(Path(name), "this field (it is missing)");
        seen_.insert(name);
        return v_.at(name);
    }
    // Null means the field is absent and the caller keeps its default. A field written as JSON
    // null is present, and the value checkers refuse it.
    const json* Optional(const std::string& name) {
        if (!v_.contains(name)) return nullptr;
        seen_.insert(name);
        return &v_.at(name);
    }
    // Call it after the last Required or Optional, or fields still to be read would be refused as
    // unknown. The text in known serves the message alone: a new field has to be read as well as
    // listed there.
    void RefuseOthers(const std::string& known) const {
        for (auto it = v_.begin(); it != v_.end(); ++it)
            if (!seen_.count(it.key()))
                Expected(Path(it.key()), "no such field here; known fields: " + known);
    }

private:
    const json& v_;
    std::string path_;
    std::set<std::string> seen_;
};

const json& List(const json& v, const std::string& field) {
    if (!v.is_array()) Expected(field, "a list [...], not " + Shown(v));
    return v;
}

std::string At(const std::string& kind, std::size_t i) {
    return kind + "[" + std::to_string(i) + "]";
}

LevelData::Box ReadBox(const json& v, const std::string& path) {
    Fields f(v, path);
    LevelData::Box b;
    b.min = Vector3(f.Required("min"), f.Path("min"));
    b.max = Vector3(f.Required("max"), f.Path("max"));
    f.RefuseOthers("min, max");
    // Strictly below on each axis, so a flat box, such as min.y 0 with max.y 0, is refused as well
    // as a reversed one.
    for (int a = 0; a < 3; ++a)
        if (!(b.min[a] < b.max[a])) Expected(f.Path("max"), "each coordinate above the one of \"min\"");
    return b;
}

// The set belongs to one list kind, so two items may not share an id but an item and a rail may.
std::string UniqueId(const json& v, const std::string& field, std::set<std::string>& ids) {
    std::string id = Text(v, field);
    if (!ids.insert(id).second) Expected(field, "an id not used by another entry, not \"" + id + "\"");
    return id;
}

// ---------------------------------------------------------------- the kinds

void ReadCode(const json& v, LevelData& level) {
    level.code = Text(v, "code");
    // std::isalnum is undefined for negative values other than EOF, hence the cast; bytes of
    // non-ASCII letters are negative where char is signed.
    for (char c : level.code)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            Expected("code", "letters, digits, '_' or '-' (it names the scene), not \"" + level.code + "\"");
}

void ReadWorld(const json& v, LevelData& level) {
    level.world = Text(v, "world");
    static const std::set<std::string> worlds = {"City", "Park", "School", "Adventureland"};
    if (!worlds.count(level.world)) Expected("world", "City, Park, School or Adventureland, not " + Shown(v));
}

void ReadPlayer(const json& v, LevelData& level) {
    Fields f(v, "player");
    level.playerX = Number(f.Required("x"), "player.x");
    level.playerY = Number(f.Required("y"), "player.y");
    if (const json* s = f.Optional("speedHorizontal"))
        level.playerSpeedHorizontal = NumberIn(*s, "player.speedHorizontal", 0.0, kMaxSkaterSpeed);
    f.RefuseOthers("x, y, speedHorizontal");
}

// The unnamed set is there to match EntryReader, the signature that the table of kinds needs;
// blocks have no ids.
void ReadBlock(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    level.blocks.push_back(ReadBox(v, path));
}

void ReadCrashBox(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    level.crash.push_back(ReadBox(v, path));
}

// Unread fields are refused before the values are compared, so a misspelt optional field is named
// first. The height has to be positive for a ramp going down too; the direction is in down.
void ReadRamp(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    Fields f(v, path);
    LevelData::Ramp r;
    r.x = Number(f.Required("x"), f.Path("x"));
    r.length = Number(f.Required("length"), f.Path("length"));
    r.height = Number(f.Required("height"), f.Path("height"));
    if (const json* d = f.Optional("down")) r.down = Flag(*d, f.Path("down"));
    if (const json* y = f.Optional("y")) r.y = Number(*y, f.Path("y"));
    if (const json* d = f.Optional("depth")) r.depth = Pair(*d, f.Path("depth"));
    f.RefuseOthers("x, length, height, down, y, depth");
    if (r.length <= 0.0f) Expected(f.Path("length"), "a length above 0");
    if (r.height <= 0.0f) Expected(f.Path("height"), "a height above 0");
    if (!(r.depth[0] < r.depth[1])) Expected(f.Path("depth"), "[from, to] with from below to");
    level.ramps.push_back(r);
}

void ReadRail(const json& v, const std::string& path, LevelData& level, std::set<std::string>& ids) {
    Fields f(v, path);
    LevelData::Rail r;
    // A rail without an id is accepted but cannot be named by an objective, since ReadObjectives
    // collects just the ids that are set.
    if (const json* id = f.Optional("id")) r.id = UniqueId(*id, f.Path("id"), ids);
    r.lane = Whole(f.Required("lane"), f.Path("lane"), 1);
    // Lane 0 has already been refused by Whole with its minimum of 1; this stops 3 and above.
    if (r.lane != 1 && r.lane != 2)
        Expected(f.Path("lane"), "1 (front rail, depth 0.95) or 2 (back rail, depth 1.9)");
    r.from = Number(f.Required("from"), f.Path("from"));
    r.to = Number(f.Required("to"), f.Path("to"));
    r.y = Number(f.Required("y"), f.Path("y"));
    if (const json* p = f.Optional("posts")) r.posts = Flag(*p, f.Path("posts"));
    f.RefuseOthers("id, lane, from, to, y, posts");
    // Compared as floats: near 100000 neighbouring floats are about 0.008 apart, so ends closer
    // than that can become equal and be refused.
    if (!(r.from < r.to)) Expected(f.Path("to"), "an end beyond \"from\"");
    level.rails.push_back(r);
}

// An entry is the bare position, not an object, so a wrong coordinate is named like
// cupcakes[4][1].
void ReadCupcake(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    level.cupcakes.push_back(Position(v, path));
}

// Shared by the items and by an objective's _itemType; a type added here also belongs in the two
// messages that list them.
const std::set<std::string> kItemTypes = {"Piles", "Pieces", "Casques", "Clefs"};

void ReadItem(const json& v, const std::string& path, LevelData& level, std::set<std::string>& ids) {
    Fields f(v, path);
    LevelData::Item item;
    item.id = UniqueId(f.Required("id"), f.Path("id"), ids);
    item.type = Text(f.Required("type"), f.Path("type"));
    if (!kItemTypes.count(item.type))
        Expected(f.Path("type"), "Piles, Pieces, Casques or Clefs, not \"" + item.type + "\"");
    item.at = Position(f.Required("at"), f.Path("at"));
    f.RefuseOthers("id, type, at");
    level.items.push_back(item);
}

void ReadGap(const json& v, const std::string& path, LevelData& level, std::set<std::string>& ids) {
    Fields f(v, path);
    LevelData::Gap gap;
    gap.id = UniqueId(f.Required("id"), f.Path("id"), ids);
    gap.at = Position(f.Required("at"), f.Path("at"));
    gap.size = Size(f.Required("size"), f.Path("size"));
    f.RefuseOthers("id, at, size");
    level.gaps.push_back(gap);
}

void ReadDoor(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    Fields f(v, path);
    LevelData::Door door;
    door.at = Position(f.Required("at"), f.Path("at"));
    if (const json* r = f.Optional("reach")) door.reach = Number(*r, f.Path("reach"));
    f.RefuseOthers("at, reach");
    if (door.reach < 0.0f) Expected(f.Path("reach"), "a distance from 0");
    level.doors.push_back(door);
}

void ReadLightSwitch(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    Fields f(v, path);
    LevelData::LightSwitch light;
    light.at = Position(f.Required("at"), f.Path("at"));
    light.size = Size(f.Required("size"), f.Path("size"));
    f.RefuseOthers("at, size");
    level.lightSwitches.push_back(light);
}

void ReadCarZone(const json& v, const std::string& path, LevelData& level, std::set<std::string>& ids) {
    Fields f(v, path);
    LevelData::CarZone zone;
    zone.id = UniqueId(f.Required("id"), f.Path("id"), ids);
    zone.at = Position(f.Required("at"), f.Path("at"));
    f.RefuseOthers("id, at");
    level.carZones.push_back(zone);
}

void ReadEndCarZone(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    level.endCarZones.push_back(ReadBox(v, path));
}

void ReadCar(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    Fields f(v, path);
    LevelData::Car car;
    car.at = Position(f.Required("at"), f.Path("at"));
    if (const json* h = f.Optional("heading")) car.heading = Number(*h, f.Path("heading"));
    if (const json* s = f.Optional("speed")) car.speed = NumberIn(*s, f.Path("speed"), 0.0, kMaxCarSpeed);
    if (const json* s = f.Optional("size")) car.size = Vector3(*s, f.Path("size"));
    car.startZone = Text(f.Required("startZone"), f.Path("startZone"));
    f.RefuseOthers("at, heading, speed, size, startZone");
    if (car.speed < 0.0f) Expected(f.Path("speed"), "a speed from 0");
    for (int a = 0; a < 3; ++a)
        if (car.size[a] <= 0.0f) Expected(f.Path("size"), "a width, height and length above 0");
    // Looks among zones already read, which works because kKinds puts carZones before cars,
    // whatever the order in the file. A level without zones can therefore have no car.
    if (std::none_of(level.carZones.begin(), level.carZones.end(),
                     [&car](const LevelData::CarZone& zone) { return zone.id == car.startZone; }))
        Expected(f.Path("startZone"), "the id of one of the level's carZones, not \"" + car.startZone + "\"");
    level.cars.push_back(car);
}

void ReadFinish(const json& v, LevelData& level) {
    Fields f(v, "finish");
    level.finishX = Number(f.Required("x"), "finish.x");
    f.RefuseOthers("x");
}

void ReadProp(const json& v, const std::string& path, LevelData& level, std::set<std::string>&) {
    Fields f(v, path);
    LevelData::Prop prop;
    prop.model = Text(f.Required("model"), f.Path("model"));
    prop.at = Position(f.Required("at"), f.Path("at"));
    if (const json* t = f.Optional("turn")) prop.turn = Number(*t, f.Path("turn"));
    if (const json* s = f.Optional("scale")) prop.scale = NumberIn(*s, f.Path("scale"), 0.0, kMaxScale);
    if (const json* m = f.Optional("mode")) {
        // An empty text is refused by Text: a prop for both modes leaves the field out.
        prop.mode = Text(*m, f.Path("mode"));
        if (prop.mode != "hard" && prop.mode != "easy")
            Expected(f.Path("mode"), "hard or easy, not " + Shown(*m));
    }
    f.RefuseOthers("model, at, turn, scale, mode");
    // NumberIn lets 0 through as its lower bound, so a zero scale, written or rounded, is refused
    // here.
    if (prop.scale <= 0.0f) Expected(f.Path("scale"), "a scale above 0");
    level.props.push_back(prop);
}

// The objectives keep the game's own field names; references name rails, items or gaps by id.
enum class FieldKind { Count, Seconds, Text, ItemType, RailIds, ItemIds, GapIds };
struct ObjectiveField {
    const char* name;
    FieldKind kind;
    bool required;
};
struct ObjectiveType {
    const char* type;
    std::vector<ObjectiveField> fields;
};
// The kind decides what an id refers to, not the field's name: "items" means items in objGetXItem
// and gaps in objJumpGap. A type made of existing field kinds needs just a row here to be accepted
// by the loader.
const std::vector<ObjectiveType> kObjectiveTypes = {
    {"objDoXGrind", {{"nbGrind", FieldKind::Count, true}}},
    {"objDoXPlaquage", {{"nbPlaquage", FieldKind::Count, true}}},
    {"objFinishUnderXTime", {{"time", FieldKind::Seconds, true}}},
    {"objGetXCombo", {{"comboAmount", FieldKind::Count, true}}},
    {"objGetXCupcake", {{"cupcakeAmount", FieldKind::Count, true}}},
    {"objGetXItem",
     {{"specialDesc", FieldKind::Text, true},
      {"items", FieldKind::ItemIds, true},
      {"_itemType", FieldKind::ItemType, false}}},
    {"objGetXScore", {{"scoreAmount", FieldKind::Count, true}}},
    {"objGrindSpecial", {{"specialDesc", FieldKind::Text, true}, {"rails", FieldKind::RailIds, true}}},
    {"objJumpGap", {{"specialDesc", FieldKind::Text, true}, {"items", FieldKind::GapIds, true}}},
};

// The text in what names the kind for the message. The error points at the single entry, as in
// objectives[1].rails[0].
void CheckIds(const json& v, const std::string& field, const std::set<std::string>& known, const char* what) {
    List(v, field);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string id = Text(v[i], field + "[" + std::to_string(i) + "]");
        if (!known.count(id))
            Expected(field + "[" + std::to_string(i) + "]",
                     std::string("the id of one of the level's ") + what + ", not \"" + id + "\"");
    }
}

// The HUD shows one icon for an item objective: its items must all be of its `_itemType` ("Piles" unless
// set).
void CheckItemTypes(const json& fields, const std::string& path, const LevelData& level) {
    // Runs after CheckIds and the _itemType check, so the ids are known to be texts and the value
    // a valid type. With no _itemType, an objective listing an item of type "Clefs" is refused, as
    // "Piles" is expected.
    const std::string type = fields.value("_itemType", std::string("Piles"));
    const json& ids = fields.at("items");
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (const auto& item : level.items)
            if (item.id == ids[i].get<std::string>() && item.type != type)
                Expected(path + "[" + std::to_string(i) + "]",
                         "an item of the objective's _itemType " + type + ", not \"" + item.id +
                             "\" of type " + item.type + " (set _itemType, or change the item)");
}

// Needs rails, items and gaps already read, as their ids are gathered below from the level, not
// from the document.
void ReadObjectives(const json& v, LevelData& level) {
    const json& list = List(v, "objectives");
    if (list.size() != 3)
        Expected("objectives", "exactly three objectives, not " + std::to_string(list.size()));
    std::set<std::string> railIds, itemIds, gapIds;
    for (const auto& r : level.rails)
        if (!r.id.empty()) railIds.insert(r.id);
    for (const auto& item : level.items) itemIds.insert(item.id);
    for (const auto& gap : level.gaps) gapIds.insert(gap.id);
    std::string typeNames;
    for (const ObjectiveType& t : kObjectiveTypes)
        typeNames += std::string(typeNames.empty() ? "" : ", ") + t.type;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields f(list[i], At("objectives", i));
        const std::string type = Text(f.Required("type"), f.Path("type"));
        const ObjectiveType* found = nullptr;
        for (const ObjectiveType& t : kObjectiveTypes)
            if (type == t.type) found = &t;
        if (!found) Expected(f.Path("type"), "one of " + typeNames + ", not \"" + type + "\"");
        LevelData::Objective objective{type, json::object()};
        std::string known = "type";
        for (const ObjectiveField& field : found->fields) {
            // The list for RefuseOthers grows from the same row that drives the reading, so the
            // two cannot drift apart.
            known += std::string(", ") + field.name;
            const json* value = field.required ? &f.Required(field.name) : f.Optional(field.name);
            // An absent optional field is not stored, so code reading the objective's fields must
            // allow for that, as CheckItemTypes does with its default.
            if (!value) continue;
            const std::string path = f.Path(field.name);
            // The cases check the value and drop the converted result; the raw JSON is what is
            // stored after the switch.
            switch (field.kind) {
                case FieldKind::Count:
                    Whole(*value, path, 0);
                    break;
                case FieldKind::Seconds:
                    if (Number(*value, path) <= 0.0f) Expected(path, "a time in seconds above 0");
                    break;
                case FieldKind::Text:
                    Text(*value, path);
                    break;
                case FieldKind::ItemType:
                    if (!kItemTypes.count(Text(*value, path)))
                        Expected(path, "Piles, Pieces, Casques or Clefs");
                    break;
                case FieldKind::RailIds:
                    CheckIds(*value, path, railIds, "rails");
                    break;
                case FieldKind::ItemIds:
                    CheckIds(*value, path, itemIds, "items");
                    break;
                case FieldKind::GapIds:
                    CheckIds(*value, path, gapIds, "gaps");
                    break;
            }
            objective.fields[field.name] = *value;
        }
        f.RefuseOthers(known);
        if (type == "objGetXItem") CheckItemTypes(objective.fields, f.Path("items"), level);
        level.objectives.push_back(std::move(objective));
    }
}

// Reads one entry of a list kind at `path` (rails[2]); `ids` collects the ids the kind's entries have used.
using EntryReader = void (*)(const json& v, const std::string& path, LevelData& level,
                             std::set<std::string>& ids);

// The table of kinds, in reading order: objectives come last so that their references can be checked. A list
// kind has a reader per entry and at most `maxEntries` of them: each is a collider, a trigger or a model.
struct Kind {
    const char* name;
    bool required;
    std::function<void(const json&, LevelData&)> read;  // a kind that is one value or object
    EntryReader entry = nullptr;                        // a kind that is a list
    std::size_t maxEntries = 0;
};
const std::vector<Kind> kKinds = {
    {"code", true, ReadCode},
    {"world", false, ReadWorld},
    {"player", true, ReadPlayer},
    {"blocks", true, nullptr, ReadBlock, 1000},
    {"ramps", false, nullptr, ReadRamp, 1000},
    {"rails", false, nullptr, ReadRail, 1000},
    {"cupcakes", false, nullptr, ReadCupcake, 5000},
    {"items", false, nullptr, ReadItem, 100},
    {"gaps", false, nullptr, ReadGap, 100},
    {"doors", false, nullptr, ReadDoor, 100},
    {"lightSwitches", false, nullptr, ReadLightSwitch, 100},
    {"carZones", false, nullptr, ReadCarZone, 100},
    {"endCarZones", false, nullptr, ReadEndCarZone, 100},
    {"cars", false, nullptr, ReadCar, 100},  // after carZones: cars name their start zone
    {"crash", false, nullptr, ReadCrashBox, 1000},
    {"props", false, nullptr, ReadProp, 5000},
    {"finish", true, ReadFinish},
    {"objectives", true, ReadObjectives},
};

void ReadKind(const Kind& k, const json& v, LevelData& level) {
    if (!k.entry) return k.read(v, level);
    List(v, k.name);
    if (v.size() > k.maxEntries)
        Expected(k.name,
                 "at most " + std::to_string(k.maxEntries) + " entries, not " + std::to_string(v.size()));
    std::set<std::string> ids;
    for (std::size_t i = 0; i < v.size(); ++i) k.entry(v[i], At(k.name, i), level, ids);
}

// A parser callback that notes the first field given twice in one object (the parser itself keeps the last
// value silently), by its path: rails[2].lane.
json::parser_callback_t DuplicateKeys(std::string& duplicate) {
    // An array uses index, starting at -1 so that its first element makes it 0; an object uses
    // key, the field being read, and keys, those met so far.
    struct Open {
        bool array = false;
        int index = -1;
        std::string key;
        std::set<std::string> keys;
    };
    // The parser takes the callback as a std::function, which may be copied; the shared pointer
    // makes the copies work on one stack.
    auto stack = std::make_shared<std::vector<Open>>();
    return [stack, &duplicate](int, json::parse_event_t event, json& parsed) {
        auto element = [&] {
            if (!stack->empty() && stack->back().array) ++stack->back().index;
        };
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // Counted before the push: the new object or array is an element of its parent,
                // and afterwards back() would be the newcomer.
                element();
                stack->emplace_back();
                stack->back().array = event == json::parse_event_t::array_start;
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!stack->empty()) stack->pop_back();
                break;
            case json::parse_event_t::key: {
                Open& object = stack->back();
                object.key = parsed.get<std::string>();
                // insert fails on the second sight of a name in the same object; testing duplicate
                // for emptiness keeps the first one found.
                if (!object.keys.insert(object.key).second && duplicate.empty()) {
                    std::string path;
                    // Walks the containers around the innermost one, whose own field is added
                    // after the loop. For the third rail with lane given twice, the root adds
                    // "rails", the array "[2]", and the line after the loop ".lane".
                    for (std::size_t i = 0; i + 1 < stack->size(); ++i)
                        path += (*stack)[i].array ? "[" + std::to_string((*stack)[i].index) + "]"
                                                  : (path.empty() ? "" : ".") + (*stack)[i].key;
                    duplicate = path + (path.empty() ? "" : ".") + object.key;
                }
                break;
            }
            case json::parse_event_t::value:
                element();
                break;
        }
        // False would make the parser drop the value; the callback just watches.
        return true;
    };
}

}  // namespace

std::optional<LevelData> LevelLoader::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open the level file";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves an empty text, which Parse then refuses as invalid JSON.
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::optional<LevelData> LevelLoader::Parse(const std::string& text, const std::string& source,
                                            std::string* error) {
    // A null error pointer means that the caller does not want the reason. On success the string
    // is left as it was.
    auto fail = [&](const std::string& message) -> std::optional<LevelData> {
        if (error) *error = source + ": " + message;
        return std::nullopt;
    };
    std::string duplicate;
    // With exceptions off, a syntax error gives a discarded value, tested next.
    json doc = json::parse(text, DuplicateKeys(duplicate), false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!duplicate.empty()) return fail(duplicate + ": expected one value only (the field is given twice)");
    if (!doc.is_object())
        return fail("expected an object with the level's kinds (code, player, blocks, ...)");

    std::string names;
    for (const Kind& k : kKinds) names += std::string(names.empty() ? "" : ", ") + k.name;
    // Goes through the document's members rather than the table, so a misspelt optional kind such
    // as "rail" is refused instead of being ignored.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool known = false;
        for (const Kind& k : kKinds) known = known || it.key() == k.name;
        if (!known) return fail("\"" + it.key() + "\": unknown kind; known kinds: " + names);
    }

    LevelData level;
    level.source = source;
    try {
        // Table order, not file order, so references find their targets read. An absent optional
        // kind leaves its default, an empty list or text.
        for (const Kind& k : kKinds) {
            if (!doc.contains(k.name)) {
                if (k.required) Expected(k.name, "this kind (it is missing)");
                continue;
            }
            ReadKind(k, doc.at(k.name), level);
        }
    } catch (const FieldError& e) {
        return fail(e.field + ": expected " + e.what());
    }
    // A required kind must be present, but an empty blocks list meets that; this asks for one
    // entry at least.
    if (level.blocks.empty()) return fail("blocks: expected at least one block of ground");
    return level;
}
