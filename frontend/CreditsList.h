#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The credits as lines to show, read from content/credits/credits.json: the team, then every library, font
// and tool the game ships with and its licence, under headings in the player's language.
struct CreditsList {
    struct Line {
        enum class Kind { Heading, Name, Licence, Gap } kind = Kind::Name;
        std::string text;
    };
    std::vector<Line> lines;
    // The "link" of every library entry: how the build names what it links.
    std::vector<std::string> links;

    // An unreadable file gives the team line alone (and a log line).
    static CreditsList Read(const std::filesystem::path& file, const std::string& lang);
};
