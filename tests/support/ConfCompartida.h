#pragma once

// The installation's shared configuration "conf.bd", plain, as an installation lays it out:
// the proxy group and the language that the connection window edits, around the launcher's
// settings, the update servers and the programs' paths that no window may touch.

#include <QByteArray>
#include <QString>

namespace prueba {

inline QByteArray confCompartida(const QString &activo, const QString &server, const QString &pport,
                                 const QString &user, const QString &pwd, const QString &idioma)
{
    using namespace Qt::StringLiterals;
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>"_s + activo +
            u"</activo><server>"_s + server + u"</server><pport>"_s + pport +
            u"</pport><autentificacion>basica</autentificacion><user>"_s + user +
            u"</user><pwd>"_s + pwd +
            u"</pwd></proxy><Configuracion><color>3</color><menu>menu</menu>"
            "<nejecutables>1</nejecutables><ejecutables>QUELM07</ejecutables>"
            "<dllconfN>libEnlazador.so</dllconfN><dllconfF>abrirConfigurador</dllconfF>"
            "<rutaBase>SOFTWARE\\KORVENAT</rutaBase><idioma>"_s +
            idioma +
            u"</idioma><Anyo>2007</Anyo></Configuracion><update><servidor>http://u</servidor>"
            "<puerto>1</puerto><url>/u</url><p_comprobar>/c</p_comprobar><p_descarga>/d"
            "</p_descarga></update><install><servidor>http://127.0.0.1</servidor><puerto>1"
            "</puerto><url>/i</url><p_comprobar>/c</p_comprobar><p_descarga>/d</p_descarga>"
            "</install><servlet><registrar>r</registrar><modo>False</modo></servlet><acrobat>"
            "<valor>acro</valor></acrobat><java><valor>java.exe</valor></java></ini>"_s)
        .toUtf8();
}

} // namespace prueba
