// A system library that a stand-in opens when it is first used, not at
// every program start: libraries such as libcurl or libcups bring a score
// of their own (TLS, Kerberos, LDAP, service discovery) that each program
// would otherwise map and relocate before its first window, although most
// runs never go online or print.
#pragma once

#include <string>

namespace base {

class SystemLibrary {
public:
    // Opens the library by its soname (the ABI its headers describe) or its
    // path, with its symbols kept local; it stays open for the rest of the
    // program. Throws std::runtime_error when it is missing.
    explicit SystemLibrary(const char* soname);
    SystemLibrary(const SystemLibrary&) = delete;
    // True when the process has loaded that library already (by anyone).
    static bool isLoaded(const char* soname);
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // The function of that name, typed as the library's header declares it
    // (decltype(&name)). Throws std::runtime_error when the library lacks it.
    template <class F>
    F function(const char* name) const
    {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    void* symbol(const char* name) const;
    std::string soname_;
    void* handle_;
};

// The table of a library's functions, filled by fill(lib, table) from the
// library soname when it is first asked for; the library then stays open.
// A missing library or function throws there, and the next call tries
// again. Each call site has a table of its own (one per Fill).
template <class Table, class Fill>
const Table& libraryFunctions(const char* soname, Fill fill)
{
    static const Table functions = [&] {
        static const SystemLibrary lib(soname);
        Table table;
        fill(lib, table);
        return table;
    }();
    return functions;
}

} // namespace base

// A table of a library's functions is written from a list of their names,
// LIST(F) F(name) F(name) ...: LIST(CUSTRA_LIBRARY_FUNCTION) declares a
// member per name, typed as the library's header declares it, and
// LIST(CUSTRA_LIBRARY_FUNCTION_LOAD) sets each member of the table `f` from
// the base::SystemLibrary `lib` in scope (the arguments of the fill of
// base::libraryFunctions).
#define CUSTRA_LIBRARY_FUNCTION(name) decltype(&::name) name;
#define CUSTRA_LIBRARY_FUNCTION_LOAD(name) f.name = lib.function<decltype(&::name)>(#name);
// The same for a list LIST(F) F(prefix, name) ...: the member is called
// name, the library's function prefix##name (curl_, easy_init).
#define CUSTRA_LIBRARY_PREFIXED_FUNCTION(prefix, name) decltype(&::prefix##name) name;
#define CUSTRA_LIBRARY_PREFIXED_FUNCTION_LOAD(prefix, name) \
    f.name = lib.function<decltype(&::prefix##name)>(#prefix #name);
