#pragma once

#include "shell/UEnvioDatos.h"

class QWidget;

namespace qlm {

class TFSolicitud;

// A report window as the submission sees it.
class VentanaEnvio : public IInformeEnvio
{
public:
    explicit VentanaEnvio(TFSolicitud &ventana) : m_ventana(ventana) {}

    QString NombreInforme() const override;
    QString TextoControl(const QString &nombre) const override;
    void Validar() override;
    bool Guardar() override;
    QString Estado() const override;
    void SetEstado(const QString &estado) override;
    QString Codigo() const override;
    void SetCodigo(const QString &codigo) override;
    bool GuardarNumero(const QString &numero) override;
    void MostrarCodigoInforme(const QString &numero) override;
    void DeshabilitarEdicion() override;
    void GenerarInforme() override;

private:
    TFSolicitud &m_ventana;
};

// The real windows of a submission: message boxes through the answerable wrappers, the
// confirmation window, the connection dialog and the failure notice.
class InteraccionEnvio : public IInteraccionEnvio
{
public:
    InteraccionEnvio(QWidget *padre, int idioma) : m_padre(padre), m_idioma(idioma) {}

    void Aviso(const QString &texto) override;
    bool Pregunta(const QString &texto) override;
    bool Confirmar() override;
    void Conectar(tfConexion &conexion, const QString &codigoIdioma) override;
    void MostrarErrorPresentacion(const QString &mensaje) override;

private:
    QWidget *m_padre;
    int m_idioma;
};

} // namespace qlm
