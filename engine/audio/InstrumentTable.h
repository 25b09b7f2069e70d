#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundRecipe.h"

namespace engine {

// The named instruments of content/audio/instruments.json. A part names one, or describes one in place;
// an instrument may start from another ("base") and change a few fields.
class InstrumentTable {
public:
    // Throws RecipeError naming the instrument and field.
    void Parse(const nlohmann::json& table);
    // A name, or an object (with an optional "base"). `where` prefixes error messages.
    std::shared_ptr<const SynthInstrument> Get(const nlohmann::json& desc, const std::string& where) const;
    std::vector<std::string> Names() const;

private:
    nlohmann::json Resolve(const nlohmann::json& desc, const std::string& where, int depth) const;
    std::map<std::string, nlohmann::json> raw_;
    std::map<std::string, std::shared_ptr<const SynthInstrument>> built_;
};

// Reads one instrument description (already resolved). Throws RecipeError.
SynthInstrument ParseInstrument(const std::string& name, const nlohmann::json& desc,
                                const std::string& where);

}  // namespace engine
