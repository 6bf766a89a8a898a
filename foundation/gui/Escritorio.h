#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Files and web addresses shown to the user by the desktop's own programs (the PDF reader, the
// browser), through the desktop's opener "xdg-open".
namespace qlm::escritorio {

// Hands a local file or a web address to the opener and returns at once: the program that
// shows it may stay open as long as the user likes. The opener's own result comes later; when
// it cannot be run, or ends having found no program for the file or address, the user is told
// "Error ejecutando comando." with the file or address on the next line (a file is left where
// it is). Whether the opener has merely started says nothing: it fails afterwards on a desktop
// with nothing to show the file. What the opener and the program it starts print goes nowhere:
// the user is told by the program, and a terminal the program was started from stays clean.
void abrir(QWidget *padre, const QUrl &destino);
void abrirFichero(QWidget *padre, const QString &ruta);

// The message shown for a file or address that nothing could open.
QString textoSinAbrir(const QUrl &destino);

} // namespace qlm::escritorio
