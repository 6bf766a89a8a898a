#pragma once

// Enlazador: the family's language and internet-connection settings library
// (libEnlazador.so). A host program loads it from its own folder and calls the one export
// by name:
//
//     using Procedimiento = void (*)();
//     auto abrir = reinterpret_cast<Procedimiento>(dlsym(handle, "abrirConfigurador"));
//     abrir();
//
// The procedure shows the settings window modally over "conf.bd" in the host program's
// folder (the launcher's: the shared configuration) and returns when the window closes. It
// takes no argument and returns nothing; it is safe to call from a host that passes a text
// argument anyway (as the launcher does for menu entries with parameters), since the
// argument is never read. Call it on the host's GUI thread. The host may have its own
// QApplication (the library then uses it) or none (the library makes one for the call).
// Nothing crosses the boundary but the call itself: no exception, no memory.

#if defined(ENLAZADOR_BUILD)
#define ENLAZADOR_EXPORT __attribute__((visibility("default")))
#else
#define ENLAZADOR_EXPORT
#endif

extern "C" ENLAZADOR_EXPORT void abrirConfigurador(void);
