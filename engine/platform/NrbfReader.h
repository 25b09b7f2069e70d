#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/platform/NrbfValue.h"

namespace engine {

// Reads an MS-NRBF stream into an NrbfDocument. The input may come from anyone, so the reader is strict: it
// takes only the records and value kinds of NrbfValue.h, bounds every length and count by the bytes left and
// by the limits below, bounds nesting, and answers a damaged stream with a message, never a crash.
class NrbfReader {
public:
    struct Limits {
        std::size_t maxBytes = std::size_t{1} << 20;
        // Objects, members and array elements of the whole stream; a run of nulls is cheap on the wire but
        // not in memory.
        std::size_t maxValues = std::size_t{1} << 18;
        int maxDepth = 32;              // records written inside records
        std::size_t maxMembers = 1024;  // of one class
    };

    struct Options {
        Limits limits;
        // Says whether a class record of this name (and library name, empty for base-library classes) may
        // appear; an empty function takes every class.
        std::function<bool(const std::string& name, const std::string& library)> allowClass;
        // A Boolean byte other than 0 or 1 reads as true, as .NET reads it, instead of failing.
        bool anyBooleanByte = false;
    };

    struct Result {
        std::optional<NrbfDocument> document;
        std::string error;  // set when document is empty
        std::size_t oddBooleans = 0;  // Boolean bytes other than 0 and 1 taken as true
    };

    static Result Read(std::span<const std::uint8_t> bytes, const Options& options);
    static Result Read(std::span<const std::uint8_t> bytes) { return Read(bytes, Options{}); }
};

}  // namespace engine
