/*
 * Shows message boxes and file dialogs or, in test mode, answers them from prepared replies. One
 * static state is shared by the functions here: a test queues replies or installs a function, and
 * the dialog calls then use them up and record what was asked. limpiar drops replies, functions
 * and record but leaves the mode as it was.
 */
#include "gui/Dialogos.h"

#include "gui/CajaMensaje.h"

#include <QFileDialog>
#include <QQueue>

namespace qlm::dialogos {
namespace {

struct Estado
{
    bool modoPrueba = false;
    QQueue<QMessageBox::StandardButton> respuestas;
    QQueue<QString> ficheros;
    QList<Mostrado> mostrados;
    std::function<QMessageBox::StandardButton(const Mostrado &)> alMostrar;
    std::function<QMessageBox::StandardButton(QDialog &)> alMostrarCaja;
};

Estado &estado()
{
    static Estado e;
    return e;
}

QMessageBox::Icon iconoQt(Icono icono)
{
    switch (icono) {
    case Icono::Informacion:
        return QMessageBox::Information;
    case Icono::Aviso:
        return QMessageBox::Warning;
    case Icono::Error:
        return QMessageBox::Critical;
    case Icono::Pregunta:
        return QMessageBox::Question;
    case Icono::Ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton primerBoton(QMessageBox::StandardButtons botones)
{
    // Standard buttons are single bits, so shifting visits them from the lowest value up, whatever
    // their place on screen. With Yes and No, Yes (0x4000) is found before No (0x10000).
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (botones.testFlag(QMessageBox::StandardButton(b)))
            return QMessageBox::StandardButton(b);
    }
    return QMessageBox::NoButton;
}

QString ficheroDePrueba()
{
    auto &e = estado();
    // Open, save and folder requests leave the same entry, without their title. With no reply
    // queued the result is an empty string, as when a user cancels.
    e.mostrados.append({QStringLiteral("file dialog"), QString(), Icono::Ninguno});
    return e.ficheros.isEmpty() ? QString() : e.ficheros.dequeue();
}

} // namespace

QMessageBox::StandardButton mensaje(QWidget *padre, const QString &titulo, const QString &texto,
                                    Icono icono, QMessageBox::StandardButtons botones,
                                    QMessageBox::StandardButton porDefecto)
{
    auto &e = estado();
    if (e.modoPrueba) {
        // Recorded before any answer is sought, so a function called below already finds this
        // message in mostrados().
        e.mostrados.append({titulo, texto, icono});
        // The box is shown but not run with exec(): the function works on it, and its return value
        // is the answer, not the box's own pulsado(). This function goes before alMostrar, and
        // either one leaves the queued replies unused.
        if (const auto responder = e.alMostrarCaja) {
            CajaMensaje caja(padre, titulo, texto, iconoQt(icono), botones, porDefecto);
            caja.show();
            return responder(caja);
        }
        // A copy: the test's function may replace itself while it waits.
        if (const auto responder = e.alMostrar)
            return responder(Mostrado{titulo, texto, icono});
        if (!e.respuestas.isEmpty())
            return e.respuestas.dequeue();
        return porDefecto != QMessageBox::NoButton ? porDefecto : primerBoton(botones);
    }
    CajaMensaje caja(padre, titulo, texto, iconoQt(icono), botones, porDefecto);
    // exec() returns once a button, or a reject() with a way out, has set the answer and called
    // done(), so pulsado() is read only afterwards.
    caja.exec();
    return caja.pulsado();
}

QString abrirFichero(QWidget *padre, const QString &titulo, const QString &carpeta,
                     const QString &filtro)
{
    if (estado().modoPrueba)
        return ficheroDePrueba();
    return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
}

QStringList abrirFicheros(QWidget *padre, const QString &titulo, const QString &carpeta,
                          const QString &filtro)
{
    // One queued reply stands for the whole selection: "a.xml" and "b.xml" joined by a newline
    // give two paths. Skipping empty parts makes an empty reply an empty list and not a list with
    // one empty path.
    if (estado().modoPrueba)
        return ficheroDePrueba().split(u'\n', Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(padre, titulo, carpeta, filtro);
}

QString guardarFichero(QWidget *padre, const QString &titulo, const QString &carpeta,
                       const QString &filtro)
{
    if (estado().modoPrueba)
        return ficheroDePrueba();
    return QFileDialog::getSaveFileName(padre, titulo, carpeta, filtro);
}

QString elegirCarpeta(QWidget *padre, const QString &titulo, const QString &carpeta)
{
    if (estado().modoPrueba)
        return ficheroDePrueba();
    return QFileDialog::getExistingDirectory(padre, titulo, carpeta);
}

void setModoPrueba(bool activo)
{
    // Only the flag changes; queued replies and recorded messages stay until limpiar.
    estado().modoPrueba = activo;
}

bool modoPrueba()
{
    return estado().modoPrueba;
}

void responderSiguiente(QMessageBox::StandardButton respuesta)
{
    estado().respuestas.enqueue(respuesta);
}

void responderFichero(const QString &ruta)
{
    estado().ficheros.enqueue(ruta);
}

QList<Mostrado> mostrados()
{
    return estado().mostrados;
}

void alMostrar(std::function<QMessageBox::StandardButton(const Mostrado &)> respuesta)
{
    estado().alMostrar = std::move(respuesta);
}

void alMostrarCaja(std::function<QMessageBox::StandardButton(QDialog &)> caja)
{
    estado().alMostrarCaja = std::move(caja);
}

void limpiar()
{
    auto &e = estado();
    e.alMostrar = nullptr;
    e.alMostrarCaja = nullptr;
    e.respuestas.clear();
    e.ficheros.clear();
    e.mostrados.clear();
}

} // namespace qlm::dialogos
