/*
 * Turns the exception's dynamic type into a readable name, falling back to the raw type name when
 * demangling fails.
 */
#include "ExceptionName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace n47 {

QString ExceptionClassName(const std::exception &e)
{
    const char *raw = typeid(e).name();
    int status = 0;
    char *name = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && name ? name : raw);
    // The demangler allocates this buffer with malloc; text already holds its own copy.
    std::free(name);
    return text;
}

} // namespace n47
