#include "platform/core/ProgramVersion.h"

// The shared library holds the component library's static parts whole; this file only gives the
// target a source of its own.
extern "C" const char *N47_RuntimeVersion()
{
    return norvane::core::ProgramVersion;
}
