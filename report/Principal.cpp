/*
 * Holds the process-wide main window pointer, without owning or deleting it.
 */
#include "report/Principal.h"

namespace qlm {
namespace {
IPrincipal *g_principal = nullptr;
}

IPrincipal *FPrincipal()
{
    return g_principal;
}

void setFPrincipal(IPrincipal *principal)
{
    g_principal = principal;
}

} // namespace qlm
