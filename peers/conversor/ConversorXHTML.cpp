#include "peers/conversor/ConversorXHTML.h"

#include <QAbstractTextDocumentLayout>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamReader>

namespace qlm::conversor {

bool leerArgumentos(const QStringList &argumentos, Peticion *peticion, QString *error)
{
    // -cp <class path> <class name> <input> <output> <fonts>
    if (argumentos.size() != 6 || argumentos.at(0) != u"-cp") {
        *error = QStringLiteral("Uso: -cp <ruta de clases> <clase> <entrada XHTML> <salida PDF> "
                                "<carpeta de fuentes>");
        return false;
    }
    peticion->entrada = argumentos.at(3);
    peticion->salida = argumentos.at(4);
    peticion->fuentes = argumentos.at(5);
    return true;
}

int cargarFuentes(const QString &carpeta)
{
    int cargadas = 0;
    if (!carpeta.isEmpty()) {
        QDirIterator it(carpeta,
                        {QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")},
                        QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            if (QFontDatabase::addApplicationFont(it.next()) >= 0)
                ++cargadas;
        }
    }
    // The templates are written for the agency's fonts; where the folder lacks one, the
    // nearest family it holds stands in, so the layout does not depend on the machine's
    // own font matching.
    const QStringList familias = QFontDatabase::families();
    const struct
    {
        const char *windows;
        const char *sustituta;
    } mapa[] = {{"Arial", "DejaVu Sans"},
                {"Tahoma", "DejaVu Sans"},
                {"Verdana", "DejaVu Sans"},
                {"Times New Roman", "DejaVu Serif"},
                {"Courier New", "DejaVu Sans Mono"}};
    for (const auto &m : mapa) {
        const QString windows = QString::fromLatin1(m.windows);
        const QString sustituta = QString::fromLatin1(m.sustituta);
        if (!familias.contains(windows, Qt::CaseInsensitive) &&
            familias.contains(sustituta, Qt::CaseInsensitive))
            QFont::insertSubstitution(windows, sustituta);
    }
    return cargadas;
}

namespace {

// The text of the document in the encoding its declaration names (UTF-8 when none).
QString decodificar(const QByteArray &bytes)
{
    static const QRegularExpression declaracion(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const auto m = declaracion.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        QStringDecoder decodificador(m.captured(1).toUtf8().constData());
        if (decodificador.isValid())
            return decodificador.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// An empty paragraph keeps the height of one line, as on the printed form whose boxes have
// a fixed number of lines; the rich-text engine would otherwise fold it away.
QString conLineasVacias(QString texto)
{
    static const QRegularExpression vacio(
        QStringLiteral("(<p\\b[^>]*>)((?:<span\\b[^>]*>\\s*</span>)*)</p>"));
    return texto.replace(vacio, QStringLiteral("\\1\\2&#160;</p>"));
}

// A picture that cannot be loaded takes no room instead of breaking the layout of the whole
// document (a missing picture with only one dimension given leaves every page blank).
void sustituirImagenesPerdidas(QTextDocument &documento)
{
    QList<std::pair<int, int>> perdidas; // position and length of each fragment
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat formato = it.fragment().charFormat();
            if (!formato.isImageFormat())
                continue;
            const QUrl nombre(formato.toImageFormat().name());
            if (!documento.resource(QTextDocument::ImageResource, nombre).isValid()) {
                QImage vacia(1, 1, QImage::Format_ARGB32);
                vacia.fill(Qt::transparent);
                documento.addResource(QTextDocument::ImageResource, nombre, vacia);
                perdidas.append({it.fragment().position(), it.fragment().length()});
            }
        }
    }
    // Both dimensions given, whatever device lays the document out.
    for (const auto &[posicion, largo] : perdidas) {
        QTextCursor cursor(&documento);
        cursor.setPosition(posicion);
        cursor.setPosition(posicion + largo, QTextCursor::KeepAnchor);
        QTextImageFormat formato = cursor.charFormat().toImageFormat();
        if (!formato.isValid())
            continue;
        if (!formato.hasProperty(QTextFormat::ImageWidth))
            formato.setWidth(1);
        if (!formato.hasProperty(QTextFormat::ImageHeight))
            formato.setHeight(1);
        cursor.setCharFormat(formato);
    }
}

// A section heading of the templates is a table of one cell followed at once by the table
// it heads. It must not stand alone at the foot of a page: when what it heads begins on a
// later page, the heading moves there too. Each move shifts the pages below, so the layout
// is checked again until nothing moves.
void titulosConSuContenido(QTextDocument &documento)
{
    const qreal alto = documento.pageSize().height();
    if (alto <= 0)
        return;
    QAbstractTextDocumentLayout *capa = documento.documentLayout();
    const auto pagina = [alto](qreal y) { return int(y / alto); };
    for (bool movido = true; movido;) {
        movido = false;
        const QList<QTextFrame *> marcos = documento.rootFrame()->childFrames();
        for (qsizetype i = 0; i + 1 < marcos.size() && !movido; ++i) {
            auto *titulo = qobject_cast<QTextTable *>(marcos.at(i));
            auto *contenido = qobject_cast<QTextTable *>(marcos.at(i + 1));
            if (!titulo || !contenido || titulo->rows() != 1 || titulo->columns() != 1)
                continue;
            QTextTableFormat formato = titulo->format();
            if (formato.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const QTextBlock primero = contenido->cellAt(0, 0).firstCursorPosition().block();
            if (pagina(capa->blockBoundingRect(primero).top()) <=
                pagina(capa->frameBoundingRect(titulo).top()))
                continue;
            formato.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            titulo->setFormat(formato);
            movido = true;
        }
    }
}

} // namespace

bool convertir(const Peticion &peticion, QString *error)
{
    QFile entrada(peticion.entrada);
    if (!entrada.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede leer el archivo de entrada ") + peticion.entrada +
                 QStringLiteral(": ") + entrada.errorString();
        return false;
    }
    const QByteArray bytes = entrada.readAll();
    entrada.close();

    // The input is XHTML: a document that is not well-formed is refused, not guessed at.
    QXmlStreamReader lector(bytes);
    while (!lector.atEnd())
        lector.readNext();
    if (lector.hasError()) {
        *error =
            QStringLiteral("El archivo de entrada no es XHTML válido (línea %1, columna %2): %3")
                .arg(lector.lineNumber())
                .arg(lector.columnNumber())
                .arg(lector.errorString());
        return false;
    }

    QFile::remove(peticion.salida);
    {
        QPdfWriter pdf(peticion.salida);
        pdf.setCreator(QStringLiteral("KORVENAT"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));

        QTextDocument documento;
        documento.setBaseUrl(
            QUrl::fromLocalFile(QFileInfo(peticion.entrada).absolutePath() + u'/'));
        documento.setDefaultFont(QFont(QStringLiteral("Arial"), 9));
        documento.setHtml(conLineasVacias(decodificar(bytes)));
        sustituirImagenesPerdidas(documento);
        // No ligatures: a value such as "oficina" must come out of the PDF as the letters it
        // was typed with, so that it can be searched and copied.
        QTextCursor todo(&documento);
        todo.select(QTextCursor::Document);
        QTextCharFormat sinLigaduras;
        sinLigaduras.setFontStyleStrategy(QFont::PreferNoShaping);
        todo.mergeCharFormat(sinLigaduras);
        // Laid out on the PDF's own pages (once every picture is known), so that where each
        // page ends is known here.
        documento.documentLayout()->setPaintDevice(&pdf);
        documento.setPageSize(QSizeF(pdf.width(), pdf.height()));
        titulosConSuContenido(documento);

        pdf.setTitle(documento.metaInformation(QTextDocument::DocumentTitle));
        documento.print(&pdf);
    }
    if (QFileInfo(peticion.salida).size() <= 0) {
        QFile::remove(peticion.salida);
        *error = QStringLiteral("No se ha podido escribir el archivo PDF ") + peticion.salida;
        return false;
    }
    return true;
}

} // namespace qlm::conversor
