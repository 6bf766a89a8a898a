#pragma once

#include "net/UThttpRTC.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qlm {

// The small modal window in which one request of a submission runs: elapsed time, bytes sent
// and received, cancel, and the worded error in Spanish or Valencian. The request waits inside
// the window's event loop, so the window (and the program) keep answering the user.
class TFSocket : public QDialog, public IhttpGrafico
{
    Q_OBJECT
public:
    // Runs the request of `conexion` in a new window and returns its result; the reply or the
    // error are left in `conexion`. `codigoIdioma` "es" Spanish, any other value Valencian.
    static int EjecutarConexion(tfConexion &conexion, const QString &codigoIdioma,
                                QWidget *padre = nullptr);

    TFSocket(tfConexion &conexion, const QString &codigoIdioma, QWidget *padre = nullptr);
    ~TFSocket() override;

    void Ejecutar();
    QString MensajeError(const QString &codigo) const;

    void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) override;
    void enviarDatos(qint64 enviados) override;

    // Errors are only reported through the record (no message box).
    bool Silencioso = true;

    QLabel *Ltiempo;
    QLabel *Lenviados;
    QLabel *Lrecibidos;
    QLabel *Lmensaje;
    QPushButton *BAceptar;
    QPushButton *BCancelar;
    QTimer *Timer1;
    QTimer *Timer2;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void BCancelarClick();
    void Timer1Timer();
    void Timer2Timer();
    void animacion(bool activa);
    static void pasar();
    void marcarCancelada();

    tfConexion &m_conexion;
    QString m_idioma;
    ThttpRTC *m_http = nullptr;
    QProgressBar *m_animacion;
    QDateTime m_inicio;
    bool m_iniciado = false;
    // A request is being prepared or run, has ended, or was cancelled before it was sent.
    bool m_enCurso = false;
    bool m_terminada = false;
    bool m_cancelada = false;
};

} // namespace qlm
