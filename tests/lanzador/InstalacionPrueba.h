/*
 * Composes the fixtures as text and writes them out for a test to read back. The configuration
 * starts from an Ajustes, becomes XML in textoConfiguracion and goes through TCrypto, as does
 * whatever menu XML a test supplies. The key store is plain JSON assembled by hand and is not
 * encrypted. The functions share no state.
 */
#pragma once

// A launcher installation laid out in a temporary folder: "conf.bd", the key store and the
// encrypted menu, each written the way the setups write them.

#include "core/Configuracion.h"
#include "core/TCrypto.h"
#include "core/Uxmlini.h"
#include "registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace prueba {

// Fields without a default, such as ejecutables, end up as empty elements in the XML, not as
// missing ones.
struct Ajustes
{
    QString idioma = QStringLiteral("es");
    QString nejecutables = QStringLiteral("0");
    QString ejecutables;
    QString dllconfN;
    QString dllconfF;
    QString menu = QStringLiteral("menu");
    QString rutaBase = QStringLiteral("SOFTWARE\\KORVENAT\\Rivido\\Menu");
    QString activo = QStringLiteral("no");
    QString proxyServer = QStringLiteral("proxy.local");
    QString proxyPort = QStringLiteral("3128");
    QString proxyUser = QStringLiteral("ana");
    QString proxyPwd = QStringLiteral("contraseña€");
};

// The template is split in two because the first half already uses nine placeholders; the second
// numbers its own from %1. Each arg() call replaces all its markers in one pass, so a password
// such as "50%1" is not expanded again.
inline QByteArray textoConfiguracion(const Ajustes &a)
{
    // Keeps a value from breaking the markup: "a<b" is written with the "<" as an entity.
    auto e = [](const QString &t) { return t.toHtmlEscaped(); };
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini>"
                "<proxy><activo>%1</activo><server>%2</server><pport>%3</pport>"
                "<autentificacion>x</autentificacion><user>%4</user><pwd>%5</pwd></proxy>"
                "<Configuracion><color>0</color><menu>%6</menu><nejecutables>%7"
                "</nejecutables><ejecutables>%8</ejecutables><dllconfN>%9</dllconfN>")
                .arg(e(a.activo), e(a.proxyServer), e(a.proxyPort), e(a.proxyUser), e(a.proxyPwd),
                     e(a.menu), e(a.nejecutables), e(a.ejecutables), e(a.dllconfN)) +
            QStringLiteral("<dllconfF>%1</dllconfF><rutaBase>%2</rutaBase><idioma>%3</idioma>"
                           "<Anyo>2007</Anyo></Configuracion>"
                           "<update><servidor>https://upd.example</servidor><puerto>8443</puerto>"
                           "<url>/renovador/</url><p_comprobar>comprobar.jsp</p_comprobar>"
                           "<p_descarga>descarga.jsp</p_descarga></update>"
                           "<install><servidor>http://127.0.0.1</servidor><puerto>18080</puerto>"
                           "<url>/instalador/</url><p_comprobar>versiones.jsp</p_comprobar>"
                           "<p_descarga>bajar.jsp</p_descarga></install>"
                           "<servlet/><acrobat/><java/></ini>")
                .arg(e(a.dllconfF), e(a.rutaBase), e(a.idioma)))
        .toUtf8();
}

inline bool escribirConfiguracion(const QString &carpeta, const Ajustes &a)
{
    qlm::TCrypto crypto;
    return crypto.escribirCifrado(QDir(carpeta).filePath(QStringLiteral("conf.bd")),
                                  textoConfiguracion(a), false);
}

// The XML is not checked, so a test can also store a document with the wrong root.
inline bool escribirMenu(const QString &fichero, const QByteArray &xml)
{
    qlm::TCrypto crypto;
    return crypto.escribirCifrado(fichero, xml, false);
}

// A JSON string literal.
inline QByteArray json(const QString &texto)
{
    // QJsonDocument takes only an array or an object at the top, so the text is wrapped as ["x"]
    // and the two brackets are cut off, leaving the quotes and escapes.
    return QJsonDocument(QJsonArray{texto}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

// Key store with the launcher's keys and two installed programs: Rivido with a version and
// its folder, QUELM07 with a folder and no version (the store lists QUELM07 first).
inline bool escribirRegistro(const QString &fichero, const QString &carpetaLanzador,
                             const QString &carpetaMenu)
{
    // Only the data is escaped here. The path and value name go in verbatim, so callers write four
    // backslashes: two reach the file, and JSON reads them as one.
    auto clave = [](const char *ruta, const char *valor, const QString &dato) -> QByteArray {
        return "\"" + QByteArray(ruta) + "\": {\"" + valor +
               "\": {\"type\": \"REG_SZ\", \"data\": " + json(dato) + "}}";
    };
    QFile f(fichero);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("{\"HKEY_LOCAL_MACHINE\": {" +
            clave("SOFTWARE\\\\KORVENAT\\\\Rivido", "Version", QStringLiteral("2.1")) + ", " +
            clave("SOFTWARE\\\\KORVENAT\\\\Rivido\\\\Paths", "Aplicacion", carpetaLanzador) + ", " +
            clave("SOFTWARE\\\\KORVENAT\\\\Rivido\\\\Menu", "Aplicacion", carpetaMenu) + ", " +
            clave("SOFTWARE\\\\KORVENAT\\\\QUELM07\\\\Paths", "Aplicacion",
                  QStringLiteral("/opt/Peña/QUELM07")) +
            "}}");
    return true;
}

} // namespace prueba
