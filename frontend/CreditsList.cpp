/*
 * Turns the credits JSON into one flat list of display lines: the team first, then three optional
 * sections, then a closing heading. Two local helpers append to the same result, and the section
 * helper calls the heading helper for its title, so the order of the calls is the order on screen.
 * Parsing is told not to throw: a missing or malformed file yields a value that is not an object,
 * and the later steps test for that.
 */
#include "frontend/CreditsList.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ArabicShaper.h"

CreditsList CreditsList::Read(const std::filesystem::path& file, const std::string& lang) {
    CreditsList out;
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string team = j.is_object() ? j.value("team", "The Cupcake Skate team") : "The Cupcake Skate team";
    if (!j.is_object()) engine::Log::Error(file.string() + ": unreadable; the credits show the team alone");

    const nlohmann::json empty = nlohmann::json::object();
    // The language is chosen for the whole block, not per key: a key absent from the chosen block
    // takes the built-in English text, even when the "en" block has it. A named empty object is
    // needed because this is a reference and must not outlive its target.
    const nlohmann::json& headings =
        j.is_object() && j.contains("headings") && j["headings"].contains(lang) ? j["headings"][lang]
        : j.is_object() && j.contains("headings") && j["headings"].contains("en") ? j["headings"]["en"]
                                                                                   : empty;
    auto heading = [&](const char* key, const char* fallback) {
        std::string text = headings.is_object() ? headings.value(key, fallback) : fallback;
        if (lang == "ar") text = engine::ArabicShaper::Shape(text);
        out.lines.push_back({Line::Kind::Heading, text});
    };
    auto section = [&](const char* key, const char* title) {
        // Leaving before the gap is added means an absent section leaves neither a blank line nor
        // a lone heading.
        if (!j.is_object() || !j.contains(key) || !j[key].is_array()) return;
        out.lines.push_back({Line::Kind::Gap, ""});
        heading(key, title);
        for (const auto& e : j[key]) {
            if (!e.is_object()) continue;
            out.lines.push_back({Line::Kind::Name, e.value("name", "")});
            out.lines.push_back({Line::Kind::Licence, e.value("licence", "")});
            if (e.contains("link") && e["link"].is_string()) out.links.push_back(e["link"]);
        }
    };
    heading("made", "Made by");
    out.lines.push_back({Line::Kind::Name, team});
    section("libraries", "Built with");
    section("fonts", "Fonts");
    section("tools", "Tools");
    out.lines.push_back({Line::Kind::Gap, ""});
    heading("thanks", "Thank you for playing!");
    return out;
}
