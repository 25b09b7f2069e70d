#pragma once

#include <string>

// Inside a table of a library's functions: one pointer for each name in the X-macro list FUNCTIONS (null
// until bound), and the BindAll that OpenTable binds them with.
#define CUPCAKE_LIBRARY_TABLE(FUNCTIONS)      \
    FUNCTIONS(CUPCAKE_LIBRARY_FIELD)          \
    template <typename Bind>                  \
    void BindAll(Bind&& bind) {               \
        FUNCTIONS(CUPCAKE_LIBRARY_BIND)       \
    }
#define CUPCAKE_LIBRARY_FIELD(name) decltype(&::name) name = nullptr;
#define CUPCAKE_LIBRARY_BIND(name) bind(name, #name);

namespace engine {

// A library opened at run time rather than linked, for what only some runs need (each brings libraries of
// its own that a start would otherwise load). `what` begins its log lines ("audio: SDL_mixer"). A library
// that cannot be opened, or lacks a function, is logged; Complete() is then false and the caller goes on
// without it. The library stays open for the life of the process.
class SharedLibrary {
public:
    SharedLibrary(const char* file, std::string what);

    // Looks `name` up into `function` (null, and logged, when it is missing).
    template <typename Function>
    void Bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(Symbol(name));
    }

    bool Complete() const { return handle_ && complete_; }

private:
    void* Symbol(const char* name);

    std::string what_;
    void* handle_ = nullptr;
    bool complete_ = true;
};

// Opens `file` once and binds every function of `Table`, which lists them with
// CUPCAKE_LIBRARY_TABLE. Null when the
// library or one of its functions is missing.
template <typename Table>
const Table* OpenTable(const char* file, const char* what) {
    static Table table;
    SharedLibrary shared(file, what);
    table.BindAll([&shared](auto& function, const char* name) { shared.Bind(function, name); });
    return shared.Complete() ? &table : nullptr;
}

}  // namespace engine
