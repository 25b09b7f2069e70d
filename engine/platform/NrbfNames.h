#pragma once

#include <string>
#include <string_view>

namespace engine {

// Names of .NET base-library types as BinaryFormatter records them.
class NrbfNames {
public:
    // The base library as the 4.0 runtime names it, and as 2.0-era writers do.
    static constexpr std::string_view kCorlib4 =
        "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    static constexpr std::string_view kCorlib2 =
        "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    // "[[name, library]]" as a generic argument, e.g. Arg("System.String") for a base-library type.
    static std::string Arg(std::string_view typeName, std::string_view library = kCorlib4);

    static std::string String() { return "System.String"; }
    static std::string Boolean() { return "System.Boolean"; }
    static std::string Int32() { return "System.Int32"; }

    // List<T>, with T's generic argument text from Arg.
    static std::string List(const std::string& arg);
    static std::string Dictionary(const std::string& keyArg, const std::string& valueArg);
    static std::string KeyValuePair(const std::string& keyArg, const std::string& valueArg);
    static std::string GenericEqualityComparer(const std::string& arg);

    // The same name with every 2.0 base-library reference turned into the 4.0 one, so that one comparison
    // accepts both.
    static std::string NormaliseCorlib(std::string_view name);
};

}  // namespace engine
