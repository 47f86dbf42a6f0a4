/*
 * Opens a shared library by name through the dynamic loader and looks up its functions, turning
 * loader failures into exceptions.
 */
#include "platform/base/SystemLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace base {

SystemLibrary::SystemLibrary(const char* soname) : soname_(soname), handle_(::dlopen(soname, RTLD_LAZY | RTLD_LOCAL))
{
    if (!handle_) {
        const char* why = ::dlerror();
        throw std::runtime_error(why ? why : soname_ + ": cannot be opened");
    }
}

bool SystemLibrary::isLoaded(const char* soname)
{
    // With RTLD_NOLOAD, dlopen gives a handle only for a library already in the process, so asking
    // never loads it.
    void* h = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        ::dlclose(h);  // only the reference that RTLD_NOLOAD took
    return h != nullptr;
}

void* SystemLibrary::symbol(const char* name) const
{
    ::dlerror();
    void* f = ::dlsym(handle_, name);
    if (!f)
        throw std::runtime_error(soname_ + ": no " + name);
    return f;
}

} // namespace base
