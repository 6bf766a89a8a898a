// A library of the kind the launcher's menu names: exported procedures called by name, one
// without arguments and one with a NUL-terminated text. Each call appends a line to the file
// named by QLM_PRUEBA_MARCA, so a test sees what ran even inside another process.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void marcar(const char *linea, const char *texto)
{
    const char *fichero = std::getenv("QLM_PRUEBA_MARCA");
    if (!fichero)
        return;
    if (std::FILE *f = std::fopen(fichero, "ab")) {
        std::fputs(linea, f);
        if (texto)
            std::fwrite(texto, 1, std::strlen(texto), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void abrirConfigurador(void)
{
    marcar("sin", nullptr);
}

__attribute__((visibility("default"))) void conTexto(const char *texto)
{
    marcar("con:", texto);
}
}
