#pragma once

// Report files for the report manager's tests, written as the program writes them (or in the
// older cipher form, or damaged).

#include "core/FicheroDatos.h"
#include "core/InformeFichero.h"
#include "core/TCrypto.h"
#include "core/XmlBinding.h"

#include <QDir>
#include <QFile>

namespace prueba {

struct Cabecera
{
    // A state and a number, often the only fields a test sets; the program's own identity.
    Cabecera(QString estado_ = {}, QString codigo_ = {})
        : estado(std::move(estado_)), codigo(std::move(codigo_))
    {
    }
    QString estado;
    QString codigo;
    QString versionform = QStringLiteral("QUELM07");
    QString versionproy = QStringLiteral("06/09/2007");
};

inline QByteArray textoInforme(const Cabecera &c,
                               const QList<std::pair<QString, QString>> &pag1 = {})
{
    auto doc = qlm::xml::XmlDocument::withDeclaration();
    const auto raiz = qlm::FicheroDatos::Getsolicitud(doc);
    const auto cab = raiz.Get_cabecera();
    cab.Set_versionform(c.versionform);
    cab.Set_versionproy(c.versionproy);
    cab.Set_version(QStringLiteral("7.0.1"));
    cab.Set_estado(c.estado);
    cab.Set_codigoKORVENAT(c.codigo);
    const auto anexos = raiz.Get_datos().Get_anexos();
    for (const char *id : {"Frame_pag11", "frame_pag21"}) {
        const auto anexo = anexos.Add();
        anexo.Set_id(QString::fromLatin1(id));
        const auto campos = anexo.Get_datos_anexo().Get_campos();
        if (anexo.Get_id() == u"Frame_pag11") {
            for (const auto &[nombre, valor] : pag1) {
                const auto campo = campos.Add();
                campo.Set_nombre(nombre);
                campo.Set_valor(valor);
            }
        }
    }
    qlm::informe::actualizarResumen(raiz);
    return doc.toBytes();
}

// A current report file (padded form).
inline bool escribirInforme(const QString &ruta, const Cabecera &c = {},
                            const QList<std::pair<QString, QString>> &pag1 = {})
{
    return qlm::TCrypto().escribirCifrado(ruta, textoInforme(c, pag1), true);
}

// A report in the older unpadded form.
inline bool escribirAntiguo(const QString &ruta, const Cabecera &c = {})
{
    return qlm::TCrypto().escribirCifrado(ruta, textoInforme(c), false);
}

inline bool escribirBytes(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray bytesDe(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline qlm::xml::XmlDocument leerInforme(const QString &ruta)
{
    return qlm::informe::cargarInforme(ruta, qlm::TCrypto());
}

} // namespace prueba
