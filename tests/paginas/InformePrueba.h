#pragma once

// What the investigation-report tests share: a main window that records the submit action's
// state and carries the real interface texts, and short ways to reach a page's controls.

#include "tests/support/SoporteInforme.h"

#include "core/XmlBinding.h"
#include "report/UControlesEx.h"
#include "report/paginas/Uframe_entidadespag1.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag3.h"
#include "report/paginas/Uframe_entidadespag4.h"
#include "report/paginas/Uframe_entidadespag5.h"
#include "report/solprogramas/UFSolProgramas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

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
        QFile f(QStringLiteral(QLM_DATOS_PROGRAMA) + (idioma == 0
                                                          ? QStringLiteral("/nombre_es.bd.xml")
                                                          : QStringLiteral("/nombre_val.bd.xml")));
        if (f.open(QIODevice::ReadOnly))
            textos = qlm::xml::XmlDocument::fromBytes(f.readAll());
    }

    bool envio = false;
    int avisosEnvio = 0;
};

template <class T = QWidget> T *control(const QObject *raiz, const QString &nombre)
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

// Rows of one cause section as the causes picker hands them over.
inline QList<QStringList> causas(int apartado, const QStringList &codigos)
{
    QList<QStringList> filas;
    for (const QString &codigo : codigos)
        filas.append({QStringLiteral("Apartado ") + QString::number(apartado),
                      QStringLiteral("Grupo ") + codigo, QStringLiteral("Causa ") + codigo,
                      codigo});
    return filas;
}

// Everything a clean report needs, typed where the user types; the fields that only the
// pickers fill are written as the pickers would.
inline bool rellenarInforme(qlm::TFSolProgramas *v)
{
    v->PCPrincipal->setCurrentIndex(0);
    auto *p1 = v->Frame_pag11;
    escribir(control(p1, QStringLiteral("nombreac")), QStringLiteral("José"));
    escribir(control(p1, QStringLiteral("apellido1ac")), QStringLiteral("Pérez"));
    escribir(control(p1, QStringLiteral("apellido2ac")), QStringLiteral("Añón"));
    escribir(control(p1, QStringLiteral("ipf")), QStringLiteral("12345678z"));
    escribir(control(p1, QStringLiteral("fechaan")), QStringLiteral("1-3-1999"));
    escribir(control(p1, QStringLiteral("fechaac")), QStringLiteral("10-05-2007"));
    escribir(control(p1, QStringLiteral("cifempresa")), QStringLiteral("b12345674"));
    escribir(control(p1, QStringLiteral("mem1")), QStringLiteral("Caída desde la escalera."));
    // What the pickers hand over from the shipped lists.
    control<QLineEdit>(p1, QStringLiteral("tipoac"))
        ->setText(QStringLiteral(
            "Aplastamiento sobre o contra un objeto inmóvil (trabajador en movimiento)"));
    control<QLineEdit>(p1, QStringLiteral("municipioemp"))->setText(QStringLiteral("València"));
    control<QLineEdit>(p1, QStringLiteral("provinciaemp"))
        ->setText(QStringLiteral("Valencia/València"));
    control<QLineEdit>(p1, QStringLiteral("nmunicipioemp"))->setText(QStringLiteral("250"));
    control<QLineEdit>(p1, QStringLiteral("nprovinciaemp"))->setText(QStringLiteral("46"));
    control<QLineEdit>(p1, QStringLiteral("cnae09empresa"))->setText(QStringLiteral("521"));

    v->PCPrincipal->setCurrentIndex(1);
    QTest::mouseClick(v->Frame_pag51->No(), Qt::LeftButton);

    v->PCPrincipal->setCurrentIndex(2);
    for (int i = 1; i <= 4; ++i)
        v->frame_pag21->AplicarApartado(i, causas(i, {QString::number(i) + u'1'}));

    v->PCPrincipal->setCurrentIndex(3);
    escribir(control(v->Frame_pag31, QStringLiteral("mem3")),
             QStringLiteral("Barandilla nueva.\nFormación del personal."));

    v->PCPrincipal->setCurrentIndex(4);
    auto *p4 = v->Frame_pag41;
    escribir(control(p4, QStringLiteral("fechainv")), QStringLiteral("15/05/2007"));
    escribir(control(p4, QStringLiteral("mem4")), QStringLiteral("El encargado."));
    escribir(control(p4, QStringLiteral("nifpres")), QStringLiteral("12345678z"));
    escribir(control(p4, QStringLiteral("nombrepres")), QStringLiteral("Marta"));
    escribir(control(p4, QStringLiteral("apellido1pres")), QStringLiteral("Soler"));
    escribir(control(p4, QStringLiteral("telefonopres")), QStringLiteral("96x1234567"));
    escribir(control(p4, QStringLiteral("emailpres")), QStringLiteral("marta@empresa.es"));
    escribir(control(p4, QStringLiteral("cargopres")), QStringLiteral("Técnica de prevención"));
    return v->ConfirmarEdicion();
}

} // namespace prueba
