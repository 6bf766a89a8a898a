#pragma once

#include <QString>

#include <sys/types.h>

// Files that Montador writes into "updates/" and into installation folders. Another program
// may have left a link under the final name, pointing at any file of the user: nothing is
// ever opened under that name. The content goes into a fresh file of our own, created
// exclusively (which never follows a link), and a rename then puts it in place; a rename
// replaces a link itself, never what it points at.
namespace qlm::montador {

// The names of those fresh files start with this; the clean-up of "updates/" removes any
// that an interrupted run left behind.
inline constexpr char kPrefijoTemporal[] = ".montador-";

class FicheroNuevo
{
public:
    // The file that `Confirmar` puts in place as `carpeta`/`nombre`; its errors are told in
    // `idioma` ("es" Spanish, anything else Valencian).
    FicheroNuevo(const QString &carpeta, const QString &nombre, const QString &idioma);
    // Removes the fresh file unless it was confirmed.
    ~FicheroNuevo();
    FicheroNuevo(const FicheroNuevo &) = delete;
    FicheroNuevo &operator=(const FicheroNuevo &) = delete;

    // False, with the reason in `error`, when the folder is a link or the file cannot be
    // created.
    bool Abrir(QString *error);
    bool Escribir(const char *datos, qint64 n, QString *error);
    // Flushes the content to disk, gives it `modo` and renames it onto the final name.
    bool Confirmar(mode_t modo, QString *error);
    void Descartar();

    QString Ruta() const { return m_ruta; }
    // Where the content lies until it is confirmed.
    QString RutaTemporal() const { return m_temporal; }

private:
    QString m_carpeta;
    QString m_ruta;
    QString m_temporal;
    QString m_idioma;
    int m_fd = -1;
};

} // namespace qlm::montador
