#pragma once

// The two validation-message libraries, libAvisos_ca.so (Valencian) and libAvisos_sp.so
// (Spanish). Each exports one function: the text of a numbered message in Windows-1252,
// NUL-terminated, owned by the library; an unknown number gives an empty text, never null.
// Callers copy the text before the next call and never free it.

#include <cstdint>

#if defined(__GNUC__)
#define QLM_AVISOS_EXPORT __attribute__((visibility("default")))
#else
#define QLM_AVISOS_EXPORT
#endif

extern "C" {
QLM_AVISOS_EXPORT const char *devuelvevalor_cat(std::int32_t numero);
QLM_AVISOS_EXPORT const char *devuelvevalor_es(std::int32_t numero);
}
