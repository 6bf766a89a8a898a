#pragma once

#include <QWidget>

class QLabel;

namespace qlm::selectores {

// The program's waiting window: borderless, centred on the screen, a picture and one caption
// (the label `etiqueta`, "Inicializando ..." until told otherwise) that MostrarProgreso and
// RefrescarProgreso write and repaint while the caller keeps the main thread busy.
class VentanaEspera : public QWidget
{
    Q_OBJECT
public:
    explicit VentanaEspera(QWidget *parent = nullptr);

    QLabel *etiqueta() const { return m_etiqueta; }
    // Shows the window in the middle of the screen that holds `referencia` (or the primary
    // one), above the windows it waits for.
    void Mostrar(const QWidget *referencia = nullptr);

private:
    QLabel *m_etiqueta;
};

} // namespace qlm::selectores
