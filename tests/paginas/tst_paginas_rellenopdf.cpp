// The pages filling a PDF form: every field's value into the form field of its name, and on
// pages 1 to 4 the barcode picture of each group in its button, read back as a scanner would.
// The forms are small ones built here in memory with the fields the pages name.

#include "tests/barcode/LecturaCodigos.h"
#include "tests/pdfform/ConstruirPDF.h"
#include "tests/support/SoporteInforme.h"

#include "gui/Dialogos.h"
#include "pdfform/CampoPDF.h"
#include "pdfform/DocumentoPDF.h"
#include "pdfform/PDFRect.h"
#include "pdfform/UtilPDF.h"
#include "report/Componentes.h"
#include "report/UControlesEx.h"
#include "report/paginas/Uframe_entidadespag1.h"
#include "report/paginas/Uframe_entidadespag2.h"
#include "report/paginas/Uframe_entidadespag3.h"
#include "report/paginas/Uframe_entidadespag4.h"
#include "report/paginas/Uframe_entidadespag5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace qlm;
using namespace qlm::pdf;
using namespace qlm::pdf::prueba;
using namespace Qt::StringLiterals;

namespace {

const QStringList kBotones = {u"im1"_s, u"im2"_s, u"im3"_s, u"im5"_s};

// A form built field by field; object 1 is its interactive form dictionary.
class Formulario
{
public:
    Formulario() { m_doc->PonerObjeto(1, dic()); }

    void texto(const QString &nombre, const QString &valor = QString())
    {
        campo(dic(kv("FT", nom("Tx")), kv("T", cad(nombre)), kv("V", cad(valor))));
    }
    void eleccion(const QString &nombre)
    {
        campo(dic(kv("FT", nom("Ch")), kv("T", cad(nombre)), kv("V", cad(QString()))));
    }
    void casilla(const QString &nombre, int flags = 4)
    {
        campo(dic(kv("FT", nom("Btn")), kv("T", cad(nombre)), kv("V", nom("Off")),
                  kv("F", num(flags))));
    }
    // A check box whose only option is a damaged string: reading it fails.
    void casillaRota(const QString &nombre)
    {
        campo(dic(kv("FT", nom("Btn")), kv("T", cad(nombre)),
                  kv("Opt", arr(std::make_unique<TCadena>("(S\\q)")))));
    }
    // A push button whose icon is a form showing one 8 x 8 grey picture (or none).
    void boton(const QString &nombre, bool conImagen = true)
    {
        auto xobjetos = dic();
        if (conImagen) {
            const int imagen = m_doc->AnadirObjeto(flujo(
                QByteArray(64, '\x80'), kv("Type", nom("XObject")), kv("Subtype", nom("Image")),
                kv("Width", num(8)), kv("Height", num(8)), kv("BitsPerComponent", num(8)),
                kv("ColorSpace", nom("DeviceGray")), kv("Length", num(64))));
            xobjetos->Poner("Im0", ref(imagen));
            m_imagenes[nombre] = imagen;
        }
        const int icono =
            m_doc->AnadirObjeto(flujo("q 8 0 0 8 0 0 cm /Im0 Do Q", kv("Type", nom("XObject")),
                                      kv("Subtype", nom("Form")), kv("BBox", rect(0, 0, 8, 8)),
                                      kv("Resources", dic(kv("XObject", std::move(xobjetos))))));
        campo(dic(kv("FT", nom("Btn")), kv("Ff", num(65536)), kv("T", cad(nombre)),
                  kv("Rect", rect(100, 200, 400, 500)), kv("MK", dic(kv("I", ref(icono))))));
    }

    TDocumentoPDF &cerrar()
    {
        m_doc->PonerObjeto(1, dic(kv("Fields", std::move(m_campos))));
        m_doc->IndexarCampos(m_doc->Objeto(1));
        return *m_doc;
    }
    TDocumentoPDF &doc() { return *m_doc; }
    const TDocumentoPDF &doc() const { return *m_doc; }
    const TFlujo *imagen(const QString &boton) const
    {
        return dynamic_cast<const TFlujo *>(m_doc->Objeto(m_imagenes.value(boton)));
    }

private:
    void campo(std::unique_ptr<TDiccionario> d)
    {
        m_campos->Anadir(ref(m_doc->AnadirObjeto(std::move(d))));
    }

    std::unique_ptr<TDocumentoPDF> m_doc = std::make_unique<TDocumentoPDF>();
    std::unique_ptr<TVector> m_campos = std::make_unique<TVector>();
    QMap<QString, int> m_imagenes;
};

bool esCasilla(const QObject *o)
{
    return qobject_cast<const QCheckBox *>(o) || qobject_cast<const QRadioButton *>(o);
}

// The form of a page: a field of the right kind for each of its field controls, the report
// number, the authorisation boxes of page 2 and the four picture buttons.
std::unique_ptr<Formulario> formularioDe(const TFrame_base &pagina, bool conNumero,
                                         const QString &numero, const QString &rota = QString(),
                                         const QString &sinImagen = QString())
{
    auto f = std::make_unique<Formulario>();
    for (const QObject *o : pagina.Componentes()) {
        const QString nombre = o->objectName();
        if (nombre == rota)
            f->casillaRota(nombre);
        else if (esCasilla(o))
            f->casilla(nombre);
        else if (qobject_cast<const QComboBox *>(o))
            f->eleccion(nombre);
        else if (claseCampo(o) != ClaseCampo::Ninguna)
            f->texto(nombre, u"antes"_s);
    }
    if (conNumero)
        f->texto(u"numeroi"_s, numero);
    f->casilla(u"siaut"_s, 4);
    f->casilla(u"noaut"_s, 4);
    f->casilla(u"oculto"_s, 2);
    for (const QString &boton : kBotones)
        f->boton(boton, boton != sinImagen);
    f->cerrar();
    return f;
}

// Distinct values in every field of the page; answers what the form must read back.
QMap<QString, QString> rellenar(TFrame_base &pagina)
{
    int i = 0;
    for (QObject *o : pagina.Componentes()) {
        if (auto *campo = qobject_cast<QLineEdit *>(o);
            campo && claseCampo(o) != ClaseCampo::Ninguna)
            campo->setText(u"v%1;ñ"_s.arg(i));
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(o))
            memo->setPlainText(u"línea %1\nsegunda (2)"_s.arg(i));
        else if (auto *combo = qobject_cast<QComboBox *>(o)) {
            combo->clear();
            combo->addItems({u"uno"_s, u"dós"_s});
            combo->setCurrentIndex(1);
        } else if (esCasilla(o)) {
            static_cast<QAbstractButton *>(o)->setChecked(i % 2 == 0);
        }
        ++i;
    }
    // Read after all is set: a page may tie one box to another.
    QMap<QString, QString> valores;
    for (const QObject *o : pagina.Componentes()) {
        const QString nombre = o->objectName();
        if (esCasilla(o))
            valores[nombre] =
                static_cast<const QAbstractButton *>(o)->isChecked() ? u"Sí"_s : u"No"_s;
        else if (auto *combo = qobject_cast<const QComboBox *>(o))
            valores[nombre] = combo->currentText();
        else if (auto *memo = qobject_cast<const QPlainTextEdit *>(o))
            valores[nombre] = memo->toPlainText().replace(u'\n', u"\r\n"_s);
        else if (claseCampo(o) != ClaseCampo::Ninguna)
            valores[nombre] = valorCampo(o);
    }
    return valores;
}

std::unique_ptr<TFrame_base> crearPagina(int numero)
{
    switch (numero) {
    case 1:
        return std::make_unique<TFrame_entidadespag1>();
    case 2:
        return std::make_unique<Tframe_entidadespag2>();
    case 3:
        return std::make_unique<TFrame_entidadespag3>();
    case 4:
        return std::make_unique<TFrame_entidadespag4>();
    case 5:
        return std::make_unique<TFrame_entidadespag5>();
    default:
        return std::make_unique<::prueba::FramePrueba>();
    }
}

// What a picture button shows: its image object written out and its rectangle.
QByteArray aspecto(const Formulario &f, const QString &boton)
{
    const TFlujo *imagen = f.imagen(boton);
    const TCampoPDF *campo = f.doc().Campo(boton);
    if (!imagen || !campo)
        return "ausente";
    return TextoPDF(*imagen) + imagen->Datos() + TextoPDF(*campo->Diccionario->Valor("Rect"));
}

QMap<QString, QByteArray> aspectos(const Formulario &f)
{
    QMap<QString, QByteArray> mapa;
    for (const QString &boton : kBotones)
        mapa[boton] = aspecto(f, boton);
    return mapa;
}

int flagsDe(const Formulario &f, const QString &campo)
{
    const auto *flags =
        dynamic_cast<const TNumero *>(f.doc().Campo(campo)->Diccionario->Valor("F"));
    return flags ? int(flags->Valor()) : -1;
}

QString errorDe(const std::function<void()> &accion)
{
    try {
        accion();
    } catch (const std::exception &e) {
        if (const auto *pdf = dynamic_cast<const ErrorPDF *>(&e))
            return pdf->mensaje();
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Ways the tests give a page's groups members; the pages' own designs give them none.
enum Miembros { Ninguno, Pagina4, Pagina1 };

void darMiembros(TFrame_base &pagina, Miembros miembros)
{
    const auto edit = [&pagina](const char *nombre) {
        return pagina.findChild<TPBEditEx *>(QString::fromLatin1(nombre));
    };
    if (miembros == Pagina4) {
        auto *grupo = pagina.findChild<TCodPuntos *>(u"CodPuntos5"_s);
        const auto unir = [grupo](auto *miembro, int orden) {
            miembro->SetCodOrden(orden);
            miembro->SetCodPuntos(grupo);
        };
        edit("nombrepres")->setText(u"Ana"_s);
        unir(edit("nombrepres"), 1);
        edit("apellido1pres")->setText(u"Pérez"_s);
        unir(edit("apellido1pres"), 1); // the first member of an order wins
        auto *casillas = new TGrupoEx(&pagina);
        for (bool marcada : {true, false}) {
            auto *casilla = new TCheckBoxEx(&pagina);
            casilla->setChecked(marcada);
            casilla->SetGrupo(casillas);
        }
        unir(casillas, 2); // a group before the edit of its order adds its boxes
        edit("nifpres")->setText(u"12345678Z"_s);
        unir(edit("nifpres"), 2);
        auto *tarde = new TGrupoEx(&pagina);
        auto *casilla = new TCheckBoxEx(&pagina);
        casilla->SetGrupo(tarde);
        unir(tarde, 2); // after the edit of its order: not reached
        auto *memo = pagina.findChild<TMemoEx *>(u"mem4"_s);
        memo->setPlainText(u"a;b\nc"_s);
        unir(memo, 3);
        edit("telefonopres")->setText(u"961234567"_s);
        unir(edit("telefonopres"), 9); // beyond the number of members
    } else if (miembros == Pagina1) {
        for (int n : {1, 2}) {
            auto *grupo = new TCodPuntos(&pagina);
            grupo->setObjectName(u"CodPuntos%1"_s.arg(n));
            grupo->SetImagenPDF(u"im%1"_s.arg(n));
        }
        edit("ipf")->setText(u"X1234567L"_s);
        edit("ipf")->SetCodOrden(1);
        edit("ipf")->SetCodPuntos(pagina.findChild<TCodPuntos *>(u"CodPuntos1"_s));
    }
}

} // namespace

class TstPaginasRellenoPDF : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<::prueba::PrincipalPrueba> m_principal;

private Q_SLOTS:
    void initTestCase()
    {
        m_principal = std::make_unique<::prueba::PrincipalPrueba>(m_dir.path());
        dialogos::setModoPrueba(true);
    }
    void init() { dialogos::limpiar(); }

    void escribeLosValores_data();
    void escribeLosValores();
    void dibujaLosCodigos_data();
    void dibujaLosCodigos();
    void errores_data();
    void errores();
};

// Values only: every field reads back from the form as the page holds it, and no picture
// button changes; page 2 hides its authorisation boxes all the same.
void TstPaginasRellenoPDF::escribeLosValores_data()
{
    QTest::addColumn<int>("pagina");
    QTest::newRow("página 1") << 1;
    QTest::newRow("página 2") << 2;
    QTest::newRow("página 3") << 3;
    QTest::newRow("página 4") << 4;
    QTest::newRow("página 5") << 5;
    QTest::newRow("todas las clases de campo") << 0;
}

void TstPaginasRellenoPDF::escribeLosValores()
{
    QFETCH(int, pagina);
    std::unique_ptr<TFrame_base> marco = crearPagina(pagina);
    if (pagina == 0) {
        auto *radio = new QRadioButton(marco.get());
        radio->setObjectName(u"turno"_s);
        radio->setAutoExclusive(false);
    }
    const QMap<QString, QString> valores = rellenar(*marco);
    QCOMPARE(valores.isEmpty(), pagina == 2); // the causes page holds only its table
    const auto f = formularioDe(*marco, true, u"2007/000123"_s);
    const QMap<QString, QByteArray> antes = aspectos(*f);

    marco->RellenarPDF(f->doc(), true);

    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        QCOMPARE(u"%1=%2"_s.arg(it.key(), f->doc().LeerCampo(it.key())),
                 u"%1=%2"_s.arg(it.key(), it.value()));
    if (pagina == 0) {
        QCOMPARE(valores.value(u"tipovia"_s), u"dós"_s);
        QVERIFY(valores.contains(u"turno"_s));
    }
    QCOMPARE(f->doc().LeerCampo(u"numeroi"_s), u"2007/000123"_s);
    QCOMPARE(aspectos(*f), antes);
    const bool pagina2 = pagina == 2;
    QCOMPARE(flagsDe(*f, u"siaut"_s), pagina2 ? 2 : 4);
    QCOMPARE(flagsDe(*f, u"noaut"_s), pagina2 ? 2 : 4);
    QCOMPARE(flagsDe(*f, u"oculto"_s), pagina2 ? 4 : 2);
    QVERIFY(dialogos::mostrados().isEmpty());
}

// With pictures: each group the page holds gets the PDF417 picture of its data text in its
// button, shaped to the picture; every other button stays as it was.
void TstPaginasRellenoPDF::dibujaLosCodigos_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("miembros");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("numeroUtf16");      // the form holds the number as other writers do
    QTest::addColumn<QStringList>("esperados"); // button, then its data text

    const QString n = u"2007/000123"_s;
    QTest::newRow("página 1 tal como es") << 1 << int(Ninguno) << n << false << QStringList();
    QTest::newRow("página 1 con sus dos grupos")
        << 1 << int(Pagina1) << n << false
        << QStringList{u"im1"_s, n + u";1;QUELM07;X1234567L;0;\r"_s, u"im2"_s,
                       n + u";2;QUELM07;\r"_s};
    QTest::newRow("página 2") << 2 << int(Ninguno) << n << false
                              << QStringList{u"im3"_s, n + u";3;QUELM07;\r"_s};
    QTest::newRow("página 2, número en UTF-16")
        << 2 << int(Ninguno) << n << true << QStringList{u"im3"_s, n + u";3;QUELM07;\r"_s};
    QTest::newRow("página 3, número con separador")
        << 3 << int(Ninguno) << u"A;B"_s << false << QStringList{u"im5"_s, u"A$C$B;5;QUELM07;\r"_s};
    QTest::newRow("página 4") << 4 << int(Ninguno) << n << false
                              << QStringList{u"im5"_s, n + u";5;QUELM07;\r"_s};
    QTest::newRow("página 4 con miembros")
        << 4 << int(Pagina4) << n << false
        << QStringList{u"im5"_s, n + u";5;QUELM07;Ana;S;N;12345678Z;a$C$b$R$$T$c;\r"_s};
}

void TstPaginasRellenoPDF::dibujaLosCodigos()
{
    QFETCH(int, pagina);
    QFETCH(int, miembros);
    QFETCH(QString, numero);
    QFETCH(bool, numeroUtf16);
    QFETCH(QStringList, esperados);

    std::unique_ptr<TFrame_base> marco = crearPagina(pagina);
    darMiembros(*marco, Miembros(miembros));
    const auto f = formularioDe(*marco, true, numero);
    if (numeroUtf16) {
        // Big-endian UTF-16 after the byte-order mark, in a hexadecimal string.
        QByteArray hex = "<FEFF";
        for (QChar c : numero)
            hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        f->doc().Campo(u"numeroi"_s)->Diccionario->Poner("V", std::make_unique<TCadena>(hex + '>'));
    }
    QMap<QString, QByteArray> sinCambio = aspectos(*f);

    QCOMPARE(errorDe([&] { marco->RellenarPDF(f->doc(), false); }), QString());

    for (qsizetype i = 0; i + 1 < esperados.size(); i += 2) {
        const QString boton = esperados.at(i);
        sinCambio.remove(boton);
        const TFlujo *flujoImagen = f->imagen(boton);
        QVERIFY(flujoImagen);
        const TDiccionario &d = flujoImagen->Diccionario();
        QVERIFY(d.EsNombre("Filter", "DCTDecode"));
        const QImage imagen = QImage::fromData(flujoImagen->Datos(), "JPEG");
        QVERIFY2(!imagen.isNull(), qPrintable(boton));
        QCOMPARE(TextoPDF(*d.Valor("Width")).trimmed(), QByteArray::number(imagen.width()));
        QCOMPARE(TextoPDF(*d.Valor("Height")).trimmed(), QByteArray::number(imagen.height()));

        const Lectura lectura = leerCodigo(imagen, ZXing::BarcodeFormat::PDF417);
        QVERIFY2(lectura.valida, qPrintable(boton));
        QCOMPARE(lectura.texto, esperados.at(i + 1));

        // The button keeps its corner and takes the picture's shape.
        const TPDFRect r = TPDFRect::Leer(f->doc().Campo(boton)->Diccionario->Valor("Rect"));
        QCOMPARE(r.x1, 100.0);
        QCOMPARE(r.y1, 200.0);
        QVERIFY(r.x2 - r.x1 <= 300.0 && r.y2 - r.y1 <= 300.0);
        QVERIFY2(qAbs((r.x2 - r.x1) / (r.y2 - r.y1) -
                      double(imagen.width()) / double(imagen.height())) < 1e-9,
                 qPrintable(boton));
    }
    for (auto it = sinCambio.cbegin(); it != sinCambio.cend(); ++it)
        QCOMPARE(aspecto(*f, it.key()), it.value());
    QVERIFY(dialogos::mostrados().isEmpty());
}

// A form without the report number, a picture button without its picture and a field the
// library cannot read: what reaches the caller, and what the user is shown.
void TstPaginasRellenoPDF::errores_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<bool>("conNumero");
    QTest::addColumn<bool>("sinCodigos");
    QTest::addColumn<QString>("rota");      // field whose option cannot be read
    QTest::addColumn<QString>("sinImagen"); // button without a picture
    QTest::addColumn<QString>("error");     // raised to the caller
    QTest::addColumn<QString>("mostrado");  // shown to the user
    QTest::addColumn<bool>("codigo");       // the picture of group 5 was put in

    const QString sinCampo = u"Campo no encontrado."_s;
    const QString ilegible =
        u"Formulario No Generado\rSe ha producido el siguiente error: Error decodificando "
        "cadena PDF. Codigo de cadena PDF no reconocido: (S\\q)"_s;
    QTest::newRow("página 1 sin número")
        << 1 << false << false << QString() << QString() << sinCampo << QString() << false;
    QTest::newRow("página 2 sin número")
        << 2 << false << false << QString() << QString() << sinCampo << QString() << false;
    QTest::newRow("página 3 sin número, solo valores")
        << 3 << false << true << QString() << QString() << QString() << QString() << false;
    QTest::newRow("página 5 sin número")
        << 5 << false << false << QString() << QString() << QString() << QString() << false;
    QTest::newRow("página 4, botón sin imagen") << 4 << true << false << QString() << u"im5"_s
                                                << u"Imagen im5 no existe."_s << QString() << false;
    QTest::newRow("página 5, casilla ilegible")
        << 5 << true << false << u"adjuntars"_s << QString() << QString() << ilegible << false;
    QTest::newRow("página 4, casilla ilegible: el código sigue")
        << 4 << true << false << u"casilla"_s << QString() << QString() << ilegible << true;
}

void TstPaginasRellenoPDF::errores()
{
    QFETCH(int, pagina);
    QFETCH(bool, conNumero);
    QFETCH(bool, sinCodigos);
    QFETCH(QString, rota);
    QFETCH(QString, sinImagen);
    QFETCH(QString, error);
    QFETCH(QString, mostrado);
    QFETCH(bool, codigo);

    std::unique_ptr<TFrame_base> marco = crearPagina(pagina);
    if (rota == u"casilla") {
        auto *casilla = new TCheckBoxEx(marco.get());
        casilla->setObjectName(rota);
    }
    const auto f = formularioDe(*marco, conNumero, u"7"_s, rota, sinImagen);
    const QByteArray antes = aspecto(*f, u"im5"_s);

    QCOMPARE(errorDe([&] { marco->RellenarPDF(f->doc(), sinCodigos); }), error);

    const QList<dialogos::Mostrado> vistos = dialogos::mostrados();
    QCOMPARE(vistos.size(), mostrado.isEmpty() ? 0 : 1);
    if (!mostrado.isEmpty()) {
        QCOMPARE(vistos.first().texto, mostrado);
        QCOMPARE(vistos.first().icono, dialogos::Icono::Error);
    }
    if (!sinImagen.isEmpty())
        return;
    QCOMPARE(aspecto(*f, u"im5"_s) != antes, codigo);
}

QTEST_MAIN(TstPaginasRellenoPDF)
#include "tst_paginas_rellenopdf.moc"
