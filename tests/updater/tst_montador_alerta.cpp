// Montador's desktop alert as the user reads it: the header and the whole notice painted
// inside the box, one line under another, with the box in its corner of the screen.
#include "updater/AlertaEscritorio.h"
#include "updater/Textos.h"

#include "tests/support/TextoPintado.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

using namespace qlm::montador;
using namespace prueba;

class TestMontadorAlerta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void avisoEntero_data();
    void avisoEntero();
};

void TestMontadorAlerta::avisoEntero_data()
{
    QTest::addColumn<int>("puntos"); // the desktop's font size
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<QString>("aviso");
    const QString corto = QString::fromUtf8("Hay nuevos programas disponibles.");
    const QString largoEs = QString::fromUtf8(
        "Hay una nueva versión de QUELM07 con las listas de actividades y de municipios "
        "actualizadas. Instálela antes de presentar nuevos informes de accidentes: las "
        "versiones anteriores dejarán de ser aceptadas en breve.");
    const QString largoVal = QString::fromUtf8(
        "Hi ha una nova versió de QUELM07 amb les llistes d'activitats i de municipis "
        "actualitzades. Instal·leu-la abans de presentar nous informes d'accidents: les "
        "versions anteriors deixaran de ser acceptades en breu.");
    for (const int puntos : {9, 11}) {
        QTest::addRow("short, %dpt", puntos) << puntos << "es" << corto;
        QTest::addRow("about 220 characters, Spanish, %dpt", puntos) << puntos << "es" << largoEs;
        QTest::addRow("about 220 characters, Valencian, %dpt", puntos)
            << puntos << "val" << largoVal;
    }
}

void TestMontadorAlerta::avisoEntero()
{
    QFETCH(int, puntos);
    QFETCH(QString, idioma);
    QFETCH(QString, aviso);
    const QFont antes = QApplication::font();
    const auto volver = qScopeGuard([&] { QApplication::setFont(antes); });
    QFont escritorio = antes;
    escritorio.setPointSize(puntos);
    QApplication::setFont(escritorio);
    AlertaEscritorio alerta;
    const int abajo = alerta.geometry().bottom();
    alerta.setCabecera(textos::en(idioma, textos::kCabeceraAlerta));
    alerta.setMensaje(aviso);
    alerta.Mostrar();
    QVERIFY(QTest::qWaitForWindowExposed(&alerta));

    // Still in its corner, as wide as ever, and no shorter than its own size.
    QCOMPARE(alerta.geometry().bottom(), abajo);
    QCOMPARE(alerta.width(), 410);
    QVERIFY(alerta.height() >= 80);
    if (aviso.size() < 50)
        QCOMPARE(alerta.height(), 80); // its own size while the notice fits
    QVERIFY(alerta.height() <= alerta.screen()->availableGeometry().height());

    const auto *mensaje = alerta.findChild<QLabel *>(QStringLiteral("mensajeAlerta"));
    QVERIFY(mensaje);
    const QRectF zona(mensaje->mapTo(&alerta, QPoint()), mensaje->size());
    QVERIFY(QRectF(alerta.rect()).contains(zona));
    QList<TrozoTexto> delAviso;
    for (const TrozoTexto &t : textoPintado(&alerta)) {
        if (zona.intersects(t.caja))
            delAviso.append(t);
    }
    const auto lineas = lineasPintadas(delAviso);
    QCOMPARE(sinBlancos(textoLeido(lineas)), sinBlancos(aviso));
    QVERIFY2(dentro(delAviso, zona), qPrintable(textoLeido(lineas)));
    for (qsizetype i = 1; i < lineas.size(); ++i)
        QVERIFY(lineas[i].first().caja.top() >= lineas[i - 1].first().caja.bottom() - 1);
}

QTEST_MAIN(TestMontadorAlerta)
#include "tst_montador_alerta.moc"
