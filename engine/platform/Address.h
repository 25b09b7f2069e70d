#pragma once

#include <string>

namespace engine {

// Opens a web or store address in the platform's browser. Only http and https addresses are opened, and only
// in a window (headless runs and tests open nothing). Answers whether the platform took it.
class Address {
public:
    static bool Open(const std::string& address);
};

}  // namespace engine
