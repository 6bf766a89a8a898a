/*
 * Binds an XML tree to typed wrappers: a "Navegador" root holds "Formulario" elements, which lead
 * through pages and sections down to the "Nodo" entries. A caller loads a document, binds its root
 * with GetNavegador and walks down from collection to item. Values are found by the element names
 * written here as literals, so changing a literal changes the file format.
 */
#include "docs/UNavegador.h"

#include "core/DocumentoCifrado.h"

using namespace Qt::StringLiterals;

namespace qlm::UNavegador {

QString TXMLNodoType::Get_Nombre() const
{
    return childText(u"Nombre"_s);
}
QString TXMLNodoType::Get_Referencia() const
{
    return childText(u"Referencia"_s);
}
void TXMLNodoType::Set_Nombre(const QString &value) const
{
    setChildText(u"Nombre"_s, value);
}
void TXMLNodoType::Set_Referencia(const QString &value) const
{
    setChildText(u"Referencia"_s, value);
}

// The name handed to the base is the tag of the items, not of this element: a "Nodos" element
// holds "Nodo" children.
TXMLNodosType::TXMLNodosType(QDomElement element) : XmlCollection(std::move(element), u"Nodo"_s) {}

QString TXMLApartadoType::Get_Nombre() const
{
    return childText(u"Nombre"_s);
}
TXMLNodosType TXMLApartadoType::Get_Nodos() const
{
    return child<TXMLNodosType>(u"Nodos"_s);
}
void TXMLApartadoType::Set_Nombre(const QString &value) const
{
    setChildText(u"Nombre"_s, value);
}

TXMLApartadosType::TXMLApartadosType(QDomElement element)
    : XmlCollection(std::move(element), u"Apartado"_s)
{
}

QString TXMLPaginaType::Get_Nombre() const
{
    return childText(u"Nombre"_s);
}
TXMLApartadosType TXMLPaginaType::Get_Apartados() const
{
    return child<TXMLApartadosType>(u"Apartados"_s);
}
void TXMLPaginaType::Set_Nombre(const QString &value) const
{
    setChildText(u"Nombre"_s, value);
}

TXMLPaginasType::TXMLPaginasType(QDomElement element)
    : XmlCollection(std::move(element), u"Pagina"_s)
{
}

QString TXMLFormularioType::Get_Tipo() const
{
    return childText(u"Tipo"_s);
}
QString TXMLFormularioType::Get_Nombre() const
{
    return childText(u"Nombre"_s);
}
TXMLPaginasType TXMLFormularioType::Get_Paginas() const
{
    return child<TXMLPaginasType>(u"Paginas"_s);
}
void TXMLFormularioType::Set_Tipo(const QString &value) const
{
    setChildText(u"Tipo"_s, value);
}
void TXMLFormularioType::Set_Nombre(const QString &value) const
{
    setChildText(u"Nombre"_s, value);
}

TXMLNavegadorType::TXMLNavegadorType(QDomElement element)
    : XmlCollection(std::move(element), u"Formulario"_s)
{
}

TXMLNavegadorType GetNavegador(xml::XmlDocument &document)
{
    // The load is not told which root to expect, so a file with another root is first noticed
    // here, as an xml::XmlError.
    return TXMLNavegadorType(document.bindRoot(u"Navegador"_s));
}

std::optional<xml::XmlDocument> CargarNavegacion(const QString &fileName, QString *error)
{
    // The form must stay the same as in GuardarNavegacion, which writes the files read here.
    return cifrado::cargar(fileName, cifrado::Forma::SinRelleno, error);
}

bool GuardarNavegacion(const xml::XmlDocument &document, const QString &fileName)
{
    return cifrado::guardar(fileName, document, cifrado::Forma::SinRelleno);
}

} // namespace qlm::UNavegador
