// savetool: reads, checks, makes and edits "Save.dat" files.
//
//   savetool dump FILE                 the record as JSON
//   savetool check FILE                exit 0 when the file is a sound save, else print every problem
//                                      (values out of range among them) and exit 1
//   savetool new FILE                  the file a fresh game writes at its first start
//   savetool set FILE member=value...  change members (a value is JSON when it reads as JSON: 15, true,
//                                      ["Rufus"], null; a text member also takes plain text)

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "progress/SaveFile.h"

using Json = nlohmann::ordered_json;
using engine::DateTime;
using Kind = engine::DateTime::Kind;

namespace {

// Thrown through Bad by the functions that read values, and caught in main, which answers 2. A
// command that fails on its file answers 1 instead, through Fail.
struct UsageError {
    std::string message;
};

// Used in both directions: DateTimeFrom looks up the kind by name, and KindName searches for the
// name of a kind.
const std::map<std::string, Kind> kKinds = {
    {"Unspecified", Kind::Unspecified}, {"Utc", Kind::Utc}, {"Local", Kind::Local}};

std::string KindName(Kind kind) {
    for (const auto& [name, k] : kKinds) {
        if (k == kind) return name;
    }
    return "Unspecified";
}

// The ToJson overloads are picked by the type of the member. A text that is absent becomes null,
// which keeps it apart from an empty one.
Json ToJson(const SaveData::Text& text) {
    return text ? Json(*text) : Json(nullptr);
}
Json ToJson(std::int32_t value) {
    return value;
}
Json ToJson(bool value) {
    return value;
}
// DateTimeFrom reads "ticks" and "kind" back, so a dumped time can be given to set as it is.
// "time" is there for the reader and is ignored on the way in.
Json ToJson(const DateTime& time) {
    return Json{{"ticks", time.ticks}, {"kind", KindName(time.kind)}, {"time", time.ToIso()}};
}
Json ToJson(const std::vector<std::string>& list) {
    return list;
}
Json ToJson(const std::vector<std::int32_t>& list) {
    return list;
}
Json ToJson(const std::vector<bool>& list) {
    return Json(std::vector<bool>(list));
}
// The names written here are the ones the Assign for tricks asks for; a change on one side has to
// be made on the other, or a dumped list can no longer be given to set.
Json ToJson(const std::vector<SaveData::Trick>& list) {
    Json out = Json::array();
    for (const SaveData::Trick& t : list) {
        out.push_back(Json{{"_characterTrick", t._characterTrick},
                           {"_skateTrick", t._skateTrick},
                           {"_trickUnlocked", t._trickUnlocked},
                           {"_trickName", t._trickName},
                           {"_loops", t._loops},
                           {"_itemPrice", t._itemPrice},
                           {"_itemRarity", t._itemRarity},
                           {"_position", t._position}});
    }
    return out;
}
// The table is a list of pairs, and the ordered JSON type keeps the levels in the order of that
// list.
Json ToJson(const SaveData::LevelObjectifs& table) {
    Json out = Json::object();
    for (const auto& [code, flags] : table) out[code] = ToJson(flags);
    return out;
}

Json ToJson(const SaveData& save) {
    Json out = Json::object();
    for (const SaveData::Member& member : SaveData::Members()) {
        // Each member carries a pointer to its field in a variant, and visit calls the overload
        // for that field's type. A new type among the members therefore needs both a ToJson and an
        // Assign, or the program doesn't compile.
        std::visit([&](auto field) { out[member.name] = ToJson(save.*field); }, member.field);
    }
    return out;
}

// ---- values given on the command line ----

[[noreturn]] void Bad(const std::string& message) {
    throw UsageError{message};
}

// Reads the number in 64 bits so that it can be compared before it is narrowed: 3000000000 is
// refused instead of wrapping to a negative number. A number with a fraction part, even 1.0, is no
// integer here.
std::int32_t Int32From(const Json& value, const std::string& what) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < INT32_MIN ||
        value.get<std::int64_t>() > INT32_MAX) {
        Bad(what + " takes a 32-bit integer");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// Takes JSON's own true and false; 1, 0 and the quoted "true" are refused.
bool BoolFrom(const Json& value, const std::string& what) {
    if (!value.is_boolean()) Bad(what + " takes true or false");
    return value.get<bool>();
}

std::string StringFrom(const Json& value, const std::string& what) {
    if (!value.is_string()) Bad(what + " takes texts");
    return value.get<std::string>();
}

// Takes three forms: bare ticks, which count as local time, a text that Parse understands, or an
// object like the one dump prints. Anything else ends in Bad, which never returns, so the function
// needs no value at its end.
DateTime DateTimeFrom(const Json& value, const std::string& what) {
    if (value.is_number_integer()) {
        const auto ticks = value.get<std::int64_t>();
        if (ticks < 0 || ticks > DateTime::kMaxTicks) Bad(what + ": ticks out of range");
        return DateTime{ticks, Kind::Local};
    }
    if (value.is_string()) {
        const auto time = DateTime::Parse(value.get<std::string>());
        if (!time) Bad(what + " takes a time like 2025-01-31T10:15:00 (a trailing Z for UTC), or ticks");
        return *time;
    }
    if (value.is_object() && value.contains("ticks")) {
        // The ticks go through this same function, so they get the same range check. The kind it
        // sets is then replaced by the one in the object, or by Local when the object names none.
        DateTime time = DateTimeFrom(value["ticks"], what);
        const std::string kind = value.value("kind", "Local");
        if (!kKinds.count(kind)) Bad(what + ": unknown kind " + kind);
        time.kind = kKinds.at(kind);
        return time;
    }
    Bad(what + " takes a time like 2025-01-31T10:15:00, ticks, or {\"ticks\": N, \"kind\": \"Local\"}");
}

std::vector<bool> BoolsFrom(const Json& value, const std::string& what) {
    if (!value.is_array()) Bad(what + " takes a list like [true, false]");
    std::vector<bool> out;
    for (const Json& v : value) out.push_back(BoolFrom(v, what));
    return out;
}

// A text needs no quotes. Rufus isn't JSON and is stored as typed, "Rufus" in quotes loses them,
// and 15 is kept as the text 15. The bare word null clears the member, so the text null itself has
// to be given in quotes.
void Assign(SaveData::Text& out, const Json& value, const std::string& raw, const std::string& what) {
    if (value.is_null()) {
        out.reset();
    } else {
        out = value.is_string() ? value.get<std::string>() : raw;
    }
}
// The raw text has no name in the overloads that don't use it. A value that wasn't JSON arrives
// here as a discarded one, which fails the type tests and so ends in the usual message.
void Assign(std::int32_t& out, const Json& value, const std::string&, const std::string& what) {
    out = Int32From(value, what);
}
void Assign(bool& out, const Json& value, const std::string&, const std::string& what) {
    out = BoolFrom(value, what);
}
void Assign(DateTime& out, const Json& value, const std::string& raw, const std::string& what) {
    // A time without quotes, like 2025-01-31T10:15:00, isn't valid JSON, so the raw text is
    // wrapped as a JSON string. A plain integer is valid and is taken as ticks.
    out = DateTimeFrom(value.is_discarded() ? Json(raw) : value, what);
}
void Assign(std::vector<std::string>& out, const Json& value, const std::string&, const std::string& what) {
    if (!value.is_array()) Bad(what + " takes a list like [\"Rufus\", \"Nessa\"]");
    // The list is replaced, not added to. A refused element can leave it half filled, but the
    // exception then ends the command before Set writes anything.
    out.clear();
    for (const Json& v : value) out.push_back(StringFrom(v, what));
}
void Assign(std::vector<std::int32_t>& out, const Json& value, const std::string&, const std::string& what) {
    if (!value.is_array()) Bad(what + " takes a list like [0, 1200]");
    out.clear();
    for (const Json& v : value) out.push_back(Int32From(v, what));
}
void Assign(std::vector<bool>& out, const Json& value, const std::string&, const std::string& what) {
    out = BoolsFrom(value, what);
}
void Assign(std::vector<SaveData::Trick>& out, const Json& value, const std::string&,
            const std::string& what) {
    if (!value.is_array()) Bad(what + " takes a list of trick objects");
    out.clear();
    for (const Json& v : value) {
        if (!v.is_object()) Bad(what + " takes a list of trick objects");
        auto field = [&](const char* name) -> const Json& {
            // Must come before the lookup: on a constant JSON object, operator[] requires the key
            // to be there. So a trick has to give all its fields, and none is filled in by
            // default.
            if (!v.contains(name)) Bad(what + ": a trick has no " + name);
            return v[name];
        };
        SaveData::Trick t;
        t._characterTrick = StringFrom(field("_characterTrick"), what);
        t._skateTrick = StringFrom(field("_skateTrick"), what);
        t._trickUnlocked = BoolFrom(field("_trickUnlocked"), what);
        t._trickName = StringFrom(field("_trickName"), what);
        t._loops = BoolFrom(field("_loops"), what);
        t._itemPrice = Int32From(field("_itemPrice"), what);
        // Whole numbers pass as well as fractions, unlike for the price and the position.
        if (!field("_itemRarity").is_number()) Bad(what + ": _itemRarity takes a number");
        t._itemRarity = field("_itemRarity").get<float>();
        t._position = Int32From(field("_position"), what);
        out.push_back(std::move(t));
    }
}
// Replaces the whole table, so levels left out of the object are gone afterwards. To change one
// level and keep the rest, Apply takes levelObjectifs.CODE.
void Assign(SaveData::LevelObjectifs& out, const Json& value, const std::string&, const std::string& what) {
    if (!value.is_object()) Bad(what + " takes an object like {\"M1N1\": [true, false, false]}");
    out.clear();
    // The code is added to the name so that a message points at the level with the bad list, as in
    // levelObjectifs.M1N1.
    for (const auto& [code, flags] : value.items())
        out.emplace_back(code, BoolsFrom(flags, what + "." + code));
}

// "member=value", or "levelObjectifs.CODE=[...]" for one level.
void Apply(SaveData& save, const std::string& assignment) {
    // Splits at the first equals sign, so the value may contain more of them: a=b=c sets a to b=c.
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) Bad("\"" + assignment + "\" is not member=value");
    const std::string name = assignment.substr(0, eq);
    const std::string raw = assignment.substr(eq + 1);
    // With exceptions turned off, text that isn't JSON gives a discarded value. Each Assign then
    // decides whether the raw text will do instead.
    const Json value = Json::parse(raw, nullptr, false);

    if (name.starts_with("levelObjectifs.")) {
        const std::string code = name.substr(std::string("levelObjectifs.").size());
        // Read before the search, so a bad list is refused before the table is touched.
        std::vector<bool> flags = BoolsFrom(value, name);
        for (auto& entry : save.levelObjectifs) {
            if (entry.first == code) {
                entry.second = std::move(flags);
                return;
            }
        }
        // A code the save doesn't have yet is added at the end. It isn't compared with the game's
        // levels, so a mistyped code makes a new entry.
        save.levelObjectifs.emplace_back(code, std::move(flags));
        return;
    }
    for (const SaveData::Member& member : SaveData::Members()) {
        if (name == member.name) {
            std::visit([&](auto field) { Assign(save.*field, value, raw, name); }, member.field);
            return;
        }
    }
    Bad("SaveData has no member " + name + " (savetool dump shows them all)");
}

int Fail(const std::string& message) {
    std::cerr << "savetool: " << message << "\n";
    return 1;
}

// ---- the commands ----

struct Args {
    std::string file;
    // Filled by --library, which new and set offer; the two commands that just read have no use
    // for it.
    SaveFile::Options options;
    std::string language = "en";           // of new
    std::string now;                       // of new
    bool force = false;                    // of new
    std::vector<std::string> assignments;  // of set
};

// The app owns these subcommands, so the pointers are good for as long as it lives. After parsing,
// main asks them which command was given.
struct Commands {
    CLI::App* dump;
    CLI::App* check;
    CLI::App* make;
    CLI::App* set;
};

// The options are bound to the fields of a by reference, so a must still exist when the command
// line is parsed. The four commands can share a.file because main requires exactly one of them.
Commands AddCommands(CLI::App& app, Args& a) {
    Commands c;
    c.dump = app.add_subcommand("dump", "print the record as JSON");
    c.dump->add_option("FILE", a.file, "the save file")->required();

    c.check = app.add_subcommand("check", "exit 0 if FILE is a sound save, else print why and exit 1");
    c.check->add_option("FILE", a.file, "the save file")->required();

    c.make = app.add_subcommand("new", "write the file a fresh game writes at its first start");
    c.make->add_option("FILE", a.file, "the save file")->required();
    c.make->add_option("--lang", a.language, "the player's language")->capture_default_str();
    c.make->add_option("--now", a.now,
                       "the device clock, e.g. 2025-01-31T10:15:00 (default: this machine's)");
    c.make->add_flag("--force", a.force, "replace an existing save");
    c.make->add_option("--library", a.options.libraryName, "the library name recorded for the game's classes")
        ->capture_default_str();

    c.set = app.add_subcommand("set", "change members and write the file again");
    c.set->add_option("FILE", a.file, "the save file")->required();
    c.set->add_option("ASSIGNMENTS", a.assignments, "member=value ...")->required();
    c.set->add_option("--library", a.options.libraryName, "the library name recorded for the game's classes")
        ->capture_default_str();
    return c;
}

int Dump(const std::string& file) {
    const SaveFile::ReadResult read = SaveFile::Read(file);
    if (!read) return Fail(read.error);
    std::cout << ToJson(*read.data).dump(2) << "\n";
    return 0;
}

int Check(const std::string& file) {
    const SaveFile::ReadResult read = SaveFile::Read(file);
    if (!read) return Fail(read.error);
    // A value the game would have to repair on load is a problem of the file, not a sound save.
    std::vector<std::string> problems = read.repairs;
    // Repair changes the record, so it works on a copy; the invariants below are asked of the data
    // as it was read.
    SaveData repaired = *read.data;
    for (std::string& line : repaired.Repair()) problems.push_back(std::move(line));
    // The invariants are looked at only when nothing needed repair.
    if (problems.empty()) {
        if (std::string fault = read.data->CheckInvariants(); !fault.empty()) problems.push_back(fault);
    }
    for (const std::string& problem : problems) std::cerr << "savetool: " << file << ": " << problem << "\n";
    return problems.empty() ? 0 : 1;
}

int MakeNew(const Args& a) {
    std::error_code error;
    if (!a.force && std::filesystem::exists(a.file, error)) {
        return Fail(a.file + " exists; add --force to replace it");
    }
    // One clock goes into both the new record and the write, so --now replaces the machine's time
    // in both.
    DateTime clock = engine::DeviceClock::Now();
    if (!a.now.empty()) {
        const auto parsed = DateTime::Parse(a.now);
        if (!parsed) return Fail("--now takes a time like 2025-01-31T10:15:00");
        clock = *parsed;
    }
    const auto written = SaveFile::Write(a.file, SaveData::NewGame(clock, a.language), a.options, clock);
    if (!written) return Fail(written.error);
    // The write may have moved an unreadable file out of the way. The player's data is still there
    // under that name, so it is told, but the command counts as done.
    if (!written.setAside.empty())
        std::cerr << "savetool: kept the unreadable file as " << written.setAside << "\n";
    return 0;
}

int Set(const Args& a) {
    const SaveFile::ReadResult read = SaveFile::Read(a.file);
    if (!read) return Fail(read.error);
    SaveData save = *read.data;
    // The assignments work on a copy in memory, in the order given, so a later one wins over an
    // earlier one for the same member. A bad one throws before the write below, which leaves the
    // file as it was, even when others before it were good.
    for (const std::string& assignment : a.assignments) Apply(save, assignment);
    const auto written = SaveFile::Write(a.file, save, a.options);
    if (!written) return Fail(written.error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads, checks, makes and edits the game's save files (Save.dat)."};
    app.require_subcommand(1);
    Args a;
    const Commands c = AddCommands(app, a);
    CLI11_PARSE(app, argc, argv);

    // Wrong options are already dealt with by CLI11_PARSE; what is caught here is a bad assignment
    // found while set runs.
    try {
        // A subcommand converts to true when it was given on the command line.
        if (*c.dump) return Dump(a.file);
        if (*c.check) return Check(a.file);
        if (*c.make) return MakeNew(a);
        if (*c.set) return Set(a);
    } catch (const UsageError& error) {
        std::cerr << "savetool: " << error.message << "\n";
        return 2;
    }
    return 0;
}
