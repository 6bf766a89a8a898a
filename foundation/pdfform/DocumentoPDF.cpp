/*
 * Holds the numbered objects of a PDF document and edits the form fields found among them.
 * IndexarCampos walks the field tree and records each field under its full name; the methods that
 * take a field name look it up there, so they need the index built first. The index points into
 * the objects without owning them, which is why replacing an object empties it. Values are
 * followed through references before their type is tested, so a value may stand directly in a
 * dictionary or as an object of its own.
 */
#include "pdfform/DocumentoPDF.h"

#include "pdfform/Cadena.h"
#include "pdfform/Flujo.h"
#include "pdfform/Nombre.h"
#include "pdfform/Numero.h"
#include "pdfform/PDFRect.h"
#include "pdfform/Referencia.h"
#include "pdfform/UtilPDF.h"
#include "pdfform/Vector.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace qlm::pdf {
namespace {

// Field and annotation flags used here.
constexpr int kFlagOculto = 2;          // annotation: Hidden
// Positions count from 1, as in the PDF specification: Print at 3 is the bit of value 4.
constexpr int kFlagImprimir = 3;        // annotation: Print
constexpr int kFlagRadio = 16;          // button field: Radio
constexpr int kFlagMultiSeleccion = 22; // choice field: MultiSelect

const QByteArray kOff = QByteArrayLiteral("Off");

// Null or anything but a number counts as 0, so an annotation without F starts with no flag set.
qint64 EnteroDe(const TObjetoPDF *objeto)
{
    const auto *numero = dynamic_cast<const TNumero *>(objeto);
    return numero ? numero->Entero() : 0;
}

// Text of one option of a button's Opt: a string, or the first of an [export display] pair.
std::optional<QString> TextoDeOpcion(const TObjetoPDF *opcion)
{
    if (const auto *par = dynamic_cast<const TVector *>(opcion))
        opcion = par->Elemento(0);
    if (const auto *cadena = dynamic_cast<const TCadena *>(opcion))
        return cadena->Texto();
    // An empty optional equals no text, so an unreadable option does not match even an empty
    // value.
    return std::nullopt;
}

} // namespace

int TDocumentoPDF::AnadirObjeto(std::unique_ptr<TObjetoPDF> objeto)
{
    // One above the highest number in use; gaps are not filled. Objects 1, 2 and 7 give 8, and an
    // empty document gives 1.
    const int numero = m_objetos.empty() ? 1 : m_objetos.rbegin()->first + 1;
    PonerObjeto(numero, std::move(objeto));
    return numero;
}

TObjetoPDF *TDocumentoPDF::PonerObjeto(int numero, std::unique_ptr<TObjetoPDF> objeto)
{
    if (!objeto)
        throw std::invalid_argument("TDocumentoPDF: objeto nulo");
    auto &hueco = m_objetos[numero];
    // The assignment below destroys the old object, which indexed fields may point into. After a
    // replacement the fields must be indexed again; filling a new number leaves the index as it
    // is.
    if (hueco)
        m_campos.Limpiar();
    hueco = std::move(objeto);
    return hueco.get();
}

TObjetoPDF *TDocumentoPDF::Objeto(int numero) const
{
    const auto it = m_objetos.find(numero);
    return it == m_objetos.end() ? nullptr : it->second.get();
}

TObjetoPDF *TDocumentoPDF::Resolver(TObjetoPDF *objeto) const
{
    // A damaged file may chain references in a circle; no sound chain is this long.
    for (int paso = 0; paso < 32; ++paso) {
        // Null and direct objects come back at once. A reference to a number that does not exist
        // turns into null and ends in the next round.
        const auto *referencia = dynamic_cast<const TReferencia *>(objeto);
        if (!referencia)
            return objeto;
        objeto = Objeto(referencia->Numero());
    }
    return nullptr;
}

TObjetoPDF *TDocumentoPDF::Valor(const TDiccionario &diccionario, QByteArrayView clave) const
{
    return Resolver(diccionario.Valor(clave));
}

TDiccionario *TDocumentoPDF::Diccionario(const TDiccionario &diccionario,
                                         QByteArrayView clave) const
{
    // Null stands for an absent key, a reference that leads nowhere and a value of another type
    // alike.
    return dynamic_cast<TDiccionario *>(Valor(diccionario, clave));
}

void TDocumentoPDF::IndexarCampos(TObjetoPDF *formulario)
{
    // Cleared before the checks, so a document without a usable form ends with an empty index and
    // not with the previous one.
    m_campos.Limpiar();
    const auto *acroForm = dynamic_cast<TDiccionario *>(Resolver(formulario));
    if (!acroForm)
        return;
    const auto *raices = dynamic_cast<TVector *>(Valor(*acroForm, "Fields"));
    if (!raices)
        return;
    // Shared by all the roots: a dictionary reached twice is indexed once, and Kids that lead back
    // to a parent end the recursion.
    std::set<const TDiccionario *> vistos;
    for (qsizetype i = 0; i < raices->Cuenta(); ++i)
        IndexarNodo(raices->Elemento(i), QString(), QByteArray(), 0, vistos);
}

// Type and flags come by value from the parent and are overridden only where the node has its own,
// so one branch cannot affect its siblings. The name grows on the way down: "Nombre" below "Datos"
// becomes "Datos.Nombre", while a node without T keeps the name of its parent.
void TDocumentoPDF::IndexarNodo(TObjetoPDF *nodo, const QString &prefijo, QByteArray tipo,
                                qint64 flags, std::set<const TDiccionario *> &vistos)
{
    auto *diccionario = dynamic_cast<TDiccionario *>(Resolver(nodo));
    if (!diccionario || !vistos.insert(diccionario).second)
        return;

    QString nombre = prefijo;
    if (const auto *parcial = dynamic_cast<TCadena *>(Valor(*diccionario, "T")))
        nombre = prefijo.isEmpty() ? parcial->Texto() : prefijo + u'.' + parcial->Texto();
    if (const auto *ft = dynamic_cast<TNombre *>(Valor(*diccionario, "FT")))
        tipo = ft->Nombre();
    if (const auto *ff = dynamic_cast<TNumero *>(Valor(*diccionario, "Ff")))
        flags = ff->Entero();

    std::vector<TDiccionario *> widgets;
    bool tieneCamposHijos = false;
    if (const auto *hijos = dynamic_cast<TVector *>(Valor(*diccionario, "Kids"))) {
        for (qsizetype i = 0; i < hijos->Cuenta(); ++i) {
            auto *hijo = dynamic_cast<TDiccionario *>(Resolver(hijos->Elemento(i)));
            if (!hijo)
                continue;
            // A partial name is what separates a child field from a mere widget of this field.
            if (hijo->TieneClave("T")) {
                tieneCamposHijos = true;
                IndexarNodo(hijo, nombre, tipo, flags, vistos);
            } else {
                widgets.push_back(hijo);
            }
        }
    }
    // A node with named children and no widgets only groups them and is no field itself. Named
    // children of a nameless node were already indexed in the loop above.
    if ((tieneCamposHijos && widgets.empty()) || nombre.isEmpty())
        return;

    auto campo = std::make_unique<TCampoPDF>();
    campo->Nombre = nombre;
    campo->Tipo = tipo;
    if (tipo == "Btn")
        campo->TipoBoton = TieneFlag(flags, kFlagRadio) ? "Radio" : "Check";
    campo->Diccionario = diccionario;
    // Left empty for a field without separate widgets, which makes Anotaciones() return the field
    // dictionary.
    campo->Widgets = std::move(widgets);
    m_campos.Poner(std::move(campo));
}

// Finds the state name a button takes for a value. Without Opt the value itself is the name, and
// an empty one means Off. With Opt the name is the position of the option: for the options "Si"
// and "No", the value "No" gives "1".
QByteArray TDocumentoPDF::NombreDeOpcion(const TDiccionario &campo, QStringView valor) const
{
    TObjetoPDF *opt = Valor(campo, "Opt");
    if (!opt)
        return valor.isEmpty() ? kOff : CodificarNombre(valor);

    std::vector<const TObjetoPDF *> opciones;
    if (const auto *vector = dynamic_cast<TVector *>(opt)) {
        for (qsizetype i = 0; i < vector->Cuenta(); ++i)
            opciones.push_back(Resolver(vector->Elemento(i)));
    } else {
        opciones.push_back(opt); // a single option stands at index 0
    }
    for (size_t i = 0; i < opciones.size(); ++i) {
        // The first match wins when two options have the same text.
        if (TextoDeOpcion(opciones[i]) == valor)
            return QByteArray::number(qulonglong(i));
    }
    return kOff;
}

void TDocumentoPDF::EscribirCampo(QStringView nombre, QStringView valor)
{
    TCampoPDF *campo = m_campos.Buscar(nombre);
    if (!campo)
        return;
    TDiccionario &diccionario = *campo->Diccionario;

    if (campo->Tipo == "Tx" || campo->Tipo == "Ch") {
        // The value goes to the field dictionary, not to its widgets, which share it.
        diccionario.Poner("V", TCadena::DesdeTexto(valor));
        if (campo->Tipo == "Ch") {
            diccionario.Poner("DV", TCadena::DesdeTexto(valor));
            diccionario.Borrar("I");
            diccionario.Borrar("TI");
            // V now holds one string, so the field must no longer announce several selections.
            if (const auto *ff = dynamic_cast<TNumero *>(Valor(diccionario, "Ff")))
                diccionario.Poner("Ff", std::make_unique<TNumero>(
                                            CambiarFlag(ff->Entero(), kFlagMultiSeleccion, false)));
        }
        // The old appearance shows the old value; the reader draws the new one.
        diccionario.Borrar("AP");
        // Separate widgets carry appearances of their own, which would go on showing the old
        // value.
        for (TDiccionario *widget : campo->Widgets)
            widget->Borrar("AP");
    } else if (campo->Tipo == "Btn") {
        const QByteArray estado = NombreDeOpcion(diccionario, valor);
        diccionario.Poner("V", std::make_unique<TNombre>(estado));
        // Readers draw a button by its annotation's state: keep it in step with the value.
        for (TDiccionario *anotacion : campo->Anotaciones()) {
            const TDiccionario *apariencia = Diccionario(*anotacion, "AP");
            const TDiccionario *normal = apariencia ? Diccionario(*apariencia, "N") : nullptr;
            // With state "1", the radio widget whose normal appearance has an entry "1" is
            // switched on and the others go to Off. An annotation without a normal appearance
            // keeps its AS.
            if (normal)
                anotacion->Poner(
                    "AS", std::make_unique<TNombre>(normal->TieneClave(estado) ? estado : kOff));
        }
    }
}

// Hidden and Print are set to opposite values, so a hidden field is not printed and a shown one
// is. The other flags of the annotation are kept.
void TDocumentoPDF::Visibilidad(QStringView nombre, bool oculto)
{
    const TCampoPDF *campo = m_campos.Buscar(nombre);
    if (!campo)
        return;
    for (TDiccionario *anotacion : campo->Anotaciones()) {
        qint64 flags = EnteroDe(Valor(*anotacion, "F"));
        flags = CambiarFlag(flags, kFlagOculto, oculto);
        flags = CambiarFlag(flags, kFlagImprimir, !oculto);
        anotacion->Poner("F", std::make_unique<TNumero>(double(flags)));
    }
}

void TDocumentoPDF::OcultarCampo(QStringView nombre)
{
    Visibilidad(nombre, true);
}

void TDocumentoPDF::MostrarCampo(QStringView nombre)
{
    Visibilidad(nombre, false);
}

void TDocumentoPDF::AjustarProporcion(QStringView nombre, double proporcion)
{
    const TCampoPDF *campo = m_campos.Buscar(nombre);
    // The ratio is width over height and is used as a divisor below; NaN fails the finite test.
    if (!campo || !std::isfinite(proporcion) || proporcion <= 0)
        return;
    for (TDiccionario *anotacion : campo->Anotaciones()) {
        TPDFRect rect = TPDFRect::Leer(Valor(*anotacion, "Rect"));
        // The corners may come in either order, so sizes are taken without sign and copysign
        // restores the direction. The rectangle only shrinks: for a ratio of 2, 200 by 50 becomes
        // 100 by 50, and 100 by 100 becomes 100 by 50.
        const double ancho = std::fabs(rect.x2 - rect.x1);
        const double alto = std::fabs(rect.y2 - rect.y1);
        // A missing or flat rectangle has no shape to keep.
        if (ancho <= 0 || alto <= 0)
            continue;
        // The corner x1, y1 stays; the opposite edge moves towards it.
        if (ancho / alto > proporcion)
            rect.x2 = rect.x1 + std::copysign(alto * proporcion, rect.x2 - rect.x1);
        else
            rect.y2 = rect.y1 + std::copysign(ancho / proporcion, rect.y2 - rect.y1);
        anotacion->Poner("Rect", rect.AVector());
    }
}

bool TDocumentoPDF::BuscarImagen(const TCampoPDF &campo, TInfoImagenPDF &info) const
{
    std::vector<TDiccionario *> candidatos{campo.Diccionario};
    // The field dictionary is tried too, as it may itself be the annotation.
    candidatos.insert(candidatos.end(), campo.Widgets.begin(), campo.Widgets.end());
    for (const TDiccionario *anotacion : candidatos) {
        const TDiccionario *mk = Diccionario(*anotacion, "MK");
        const auto *icono = mk ? dynamic_cast<TFlujo *>(Valor(*mk, "I")) : nullptr;
        if (!icono || !EsFormulario(icono->Diccionario()))
            continue;
        const TDiccionario *recursos = Diccionario(icono->Diccionario(), "Resources");
        const TDiccionario *xobjetos = recursos ? Diccionario(*recursos, "XObject") : nullptr;
        if (!xobjetos)
            continue;
        for (qsizetype i = 0; i < xobjetos->Cuenta(); ++i) {
            auto *imagen = dynamic_cast<TFlujo *>(Resolver(xobjetos->ValorEn(i)));
            if (imagen && EsImagen(imagen->Diccionario())) {
                info.Nombre = xobjetos->Clave(i)->Nombre();
                info.Imagen = imagen;
                info.Diccionario = &imagen->Diccionario();
                return true;
            }
        }
    }
    return false;
}

void TDocumentoPDF::InsertarImagen(const QImage &imagen, QStringView nombre, double calidad)
{
    const TCampoPDF *campo = m_campos.Buscar(nombre);
    if (!campo)
        return;
    TInfoImagenPDF info;
    if (!BuscarImagen(*campo, info))
        throw ErrorPDF(QStringLiteral("Imagen ") + nombre + QStringLiteral(" no existe."));

    // Encoded before the document is touched, so a failure here leaves the old picture whole. The
    // quality is a fraction: 0.85 becomes 85.
    const QByteArray jpeg = CodificarJPEG(imagen, int(std::lround(calidad * 100)));
    info.Ancho = imagen.width();
    info.Alto = imagen.height();
    // The stream is changed in place, so references to it remain valid.
    info.Imagen->PonerDatos(jpeg);

    // Nothing of the old picture may remain: its filters or masks would spoil the new data.
    TDiccionario &d = *info.Diccionario;
    d.Limpiar();
    d.Poner("Type", std::make_unique<TNombre>("XObject"));
    d.Poner("Subtype", std::make_unique<TNombre>("Image"));
    d.Poner("Name", std::make_unique<TNombre>(info.Nombre));
    d.Poner("Width", std::make_unique<TNumero>(info.Ancho));
    d.Poner("Height", std::make_unique<TNumero>(info.Alto));
    // DCTDecode is the PDF filter for JPEG, so the encoded bytes are stored as they are. The size,
    // 8 bits and DeviceRGB must agree with what CodificarJPEG produced.
    d.Poner("Filter", std::make_unique<TNombre>("DCTDecode"));
    d.Poner("BitsPerComponent", std::make_unique<TNumero>(8));
    d.Poner("ColorSpace", std::make_unique<TNombre>("DeviceRGB"));
    d.Poner("Length", std::make_unique<TNumero>(double(jpeg.size())));
}

// A button yields the name of its state, so one with Opt gives the index, such as "1", and not the
// option's text. A missing value or one of another type reads as empty, but an unknown field
// raises.
QString TDocumentoPDF::LeerCampo(QStringView nombre) const
{
    const TCampoPDF *campo = m_campos.Buscar(nombre);
    if (!campo)
        throw ErrorPDF(QStringLiteral("Campo no encontrado."));
    const TObjetoPDF *valor = Valor(*campo->Diccionario, "V");
    if (const auto *cadena = dynamic_cast<const TCadena *>(valor))
        return cadena->Texto();
    if (const auto *nombrePDF = dynamic_cast<const TNombre *>(valor))
        return nombrePDF->Texto();
    return QString();
}

QByteArray CodificarJPEG(const QImage &imagen, int calidad)
{
    // The dictionary says DeviceRGB, so the data must have three components even for a
    // black-and-white or grey picture; transparent parts go onto white paper.
    QImage rgb;
    if (imagen.hasAlphaChannel()) {
        // The white fill must come before the drawing, which blends the transparent parts onto it.
        rgb = QImage(imagen.size(), QImage::Format_RGB32);
        rgb.fill(Qt::white);
        QPainter pintor(&rgb);
        pintor.drawImage(0, 0, imagen);
    } else {
        rgb = imagen.convertToFormat(QImage::Format_RGB32);
    }

    QByteArray datos;
    QBuffer buffer(&datos);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "jpeg");
    // Out-of-range qualities are brought to the nearest limit, 150 to 100; a negative one must not
    // reach QImageWriter, where -1 selects the default.
    escritor.setQuality(std::clamp(calidad, 0, 100));
    escritor.setProgressiveScanWrite(false);
    escritor.setOptimizedWrite(false);
    // A null image also ends here, since QImageWriter refuses to write it.
    if (!escritor.write(rgb))
        throw ErrorPDF(QStringLiteral("Error codificando imagen JPEG: ") + escritor.errorString());
    return datos;
}

} // namespace qlm::pdf
