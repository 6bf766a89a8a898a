#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Every message box and file dialog of the programs goes through here, so that a test can
// answer them and read what was shown without a person at the screen.
namespace qlm::dialogos {

enum class Icono { Informacion, Aviso, Error, Pregunta, Ninguno };

struct Mostrado
{
    QString titulo;
    QString texto;
    Icono icono;
};

// Shows a modal message box and returns the button pressed. In test mode nothing is shown:
// the next queued answer is returned (or `porDefecto`, or the first button, when none is
// queued) and the box is recorded.
QMessageBox::StandardButton mensaje(QWidget *padre, const QString &titulo, const QString &texto,
                                    Icono icono = Icono::Informacion,
                                    QMessageBox::StandardButtons botones = QMessageBox::Ok,
                                    QMessageBox::StandardButton porDefecto = QMessageBox::NoButton);

// File dialogs; an empty text means the user cancelled.
QString abrirFichero(QWidget *padre, const QString &titulo, const QString &carpeta,
                     const QString &filtro);
// Several files at once; an empty list means the user cancelled. In test mode the next
// queued answer holds the paths separated by line breaks.
QStringList abrirFicheros(QWidget *padre, const QString &titulo, const QString &carpeta,
                          const QString &filtro);
QString guardarFichero(QWidget *padre, const QString &titulo, const QString &carpeta,
                       const QString &filtro);
QString elegirCarpeta(QWidget *padre, const QString &titulo, const QString &carpeta);

// Test mode: set by tests in their own process only; nothing in a user's environment turns
// it on, so a program never answers its own questions.
void setModoPrueba(bool activo);
bool modoPrueba();
void responderSiguiente(QMessageBox::StandardButton respuesta);
void responderFichero(const QString &ruta);
QList<Mostrado> mostrados();
// Test mode: runs in place of every message box, at the moment it would be open, and gives the
// button pressed (before any queued answer). A test checks there what must already hold while
// a box waits for the user; waiting there, it processes events as the box's own loop would.
// limpiar() removes it.
void alMostrar(std::function<QMessageBox::StandardButton(const Mostrado &)> respuesta);
// Test mode: every message box is built as the user sees it and shown, and `caja` answers it
// while it is open (before alMostrar and the queued answers; the box is still recorded).
// limpiar() removes it.
void alMostrarCaja(std::function<QMessageBox::StandardButton(QDialog &caja)> caja);
void limpiar();

} // namespace qlm::dialogos
