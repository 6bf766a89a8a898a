#pragma once

// What the investigation-report tests share: a main window that records the submit action's
// state and carries the real interface texts, and short ways to reach a page's controls.

#include "tests/report/Soporte.h"

#include "core/XmlBinding.h"
#include "report/solprogramas/UFSolProgramas.h"

#include <QFile>
#include <QTest>

namespace prueba {

class PrincipalInforme : public PrincipalPrueba
{
public:
    using PrincipalPrueba::PrincipalPrueba;
    void HabilitarEnvio(bool activo) override
    {
        envio = activo;
        ++avisosEnvio;
    }
    // The interface texts the program ships, in the current language.
    void cargarTextos()
    {
        QFile f(QStringLiteral(QLM_DATOS_PROGRAMA) +
                (idioma == 0 ? QStringLiteral("/nombre_es.bd.xml")
                             : QStringLiteral("/nombre_val.bd.xml")));
        if (f.open(QIODevice::ReadOnly))
            textos = qlm::xml::XmlDocument::fromBytes(f.readAll());
    }

    bool envio = false;
    int avisosEnvio = 0;
};

template <class T = QWidget>
T *control(const QObject *raiz, const QString &nombre)
{
    T *w = raiz->findChild<T *>(nombre);
    if (!w)
        qWarning("no control %s", qPrintable(nombre));
    return w;
}

inline qlm::TFSolProgramas *abrirVentana(const QString &nombre)
{
    qlm::TFSolProgramas *v = qlm::CrearFSolProgramas();
    v->Abrir(nombre);
    v->show();
    v->activateWindow();
    if (!QTest::qWaitForWindowActive(v))
        qWarning("window not active");
    return v;
}

// Types into a field as the user does: focus in, keys, and the focus moves on when the next
// field is typed into (or when the caller moves it).
inline void escribir(QWidget *campo, const QString &texto)
{
    campo->setFocus(Qt::TabFocusReason);
    teclear(campo, texto);
}

} // namespace prueba
