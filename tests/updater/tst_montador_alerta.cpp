// Montador's desktop alert as the user reads it: the header and the whole notice painted
// inside the box, one line under another, with the box in its corner of the screen.
#include "updater/AlertaEscritorio.h"
#include "updater/Textos.h"

#include "tests/support/TextoPintado.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace qlm::montador;
using namespace prueba;

class TestMontadorAlerta : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void avisoEntero_data();
    void avisoEntero();
    void avisoDeFuera_data();
    void avisoDeFuera();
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

    const auto *mensaje = alerta.findChild<QWidget *>(QStringLiteral("mensajeAlerta"));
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

namespace {
// What the alert paints inside its message's visible area, as read.
QString avisoLeido(AlertaEscritorio &alerta, QAbstractScrollArea *mensaje)
{
    const QRectF zona(mensaje->viewport()->mapTo(&alerta, QPoint()), mensaje->viewport()->size());
    QList<TrozoTexto> vistos;
    for (const TrozoTexto &t : textoPintado(&alerta)) {
        if (zona.contains(t.caja.center()))
            vistos.append(t);
    }
    return sinBlancos(textoLeido(lineasPintadas(vistos)));
}
} // namespace

void TestMontadorAlerta::avisoDeFuera_data()
{
    // The notice is the update server's: markup, a text longer than any screen, a run
    // without blanks.
    QTest::addColumn<QString>("aviso");
    QTest::newRow("picture and heading markup")
        << QStringLiteral("<img width=2400 height=1800><h1>Nueva versión</h1>");
    QString largo;
    for (int i = 0; largo.size() < 20000; ++i)
        largo += QStringLiteral("palabra%1 ").arg(i);
    QTest::newRow("20,000 characters") << largo.trimmed();
    QTest::newRow("3,000 characters without a blank") << QString(3000, u'W');
}

void TestMontadorAlerta::avisoDeFuera()
{
    QFETCH(QString, aviso);
    AlertaEscritorio alerta;
    alerta.setCabecera(textos::en("es", textos::kCabeceraAlerta));
    alerta.setMensaje(aviso);
    alerta.Mostrar();
    QVERIFY(QTest::qWaitForWindowExposed(&alerta));

    // The whole alert on the screen, as wide as ever.
    const QRect zona = alerta.screen()->availableGeometry();
    QVERIFY2(zona.contains(alerta.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(alerta.x())
                                                                   .arg(alerta.y())
                                                                   .arg(alerta.width())
                                                                   .arg(alerta.height())));
    QCOMPARE(alerta.width(), 410);

    // The header painted at the top, the notice's characters as they are.
    const auto *cabecera = alerta.findChild<QLabel *>(QStringLiteral("cabeceraAlerta"));
    QVERIFY(cabecera);
    QCOMPARE(cabecera->mapTo(&alerta, QPoint()).y(), 1);
    auto *mensaje = alerta.findChild<QAbstractScrollArea *>(QStringLiteral("mensajeAlerta"));
    QVERIFY(mensaje);
    QCOMPARE(alerta.mensaje(), aviso);
    const QString todo = sinBlancos(aviso);
    const QString principio = avisoLeido(alerta, mensaje);
    QVERIFY2(principio.size() >= 20, qPrintable(principio));
    QVERIFY2(todo.startsWith(principio), qPrintable(principio));
    if (principio == todo)
        return;

    // What does not fit scrolls inside: its end can be read.
    QScrollBar *barra = mensaje->verticalScrollBar();
    QVERIFY(barra->isVisible());
    barra->setValue(barra->maximum());
    const QString final = avisoLeido(alerta, mensaje);
    QVERIFY2(final.size() >= 20 && todo.endsWith(final), qPrintable(final));
}

QTEST_MAIN(TestMontadorAlerta)
#include "tst_montador_alerta.moc"
