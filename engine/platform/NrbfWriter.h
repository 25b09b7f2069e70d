#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/NrbfValue.h"

namespace engine {

// Writes an NrbfDocument as BinaryFormatter would: the header, the root, then the objects it refers to in the
// order they are first met (breadth first), with fresh ids from 1. Strings and in-place values (structs) are
// written where they are first used, a class's layout only with its first instance, each library just before
// the first record that needs it.
class NrbfWriter {
public:
    struct Result {
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string
            error;  // set when the document is inconsistent (a value of the wrong kind, a dangling id...)
    };

    static Result Write(const NrbfDocument& document);
};

}  // namespace engine
