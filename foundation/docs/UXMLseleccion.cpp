/*
 * Maps a "form" document to typed wrappers: Getform binds the root, whose "config" branch
 * describes the list and its columns and whose "datos" branch holds the rows. Readers walk both
 * branches side by side.
 */
#include "docs/UXMLseleccion.h"

using namespace Qt::StringLiterals;

namespace qlm::UXMLseleccion {

// The base is XmlTextCollection, unlike the other lists here, because Get_col gives back a QString
// and not a node wrapper.
TXMLFilaType::TXMLFilaType(QDomElement element) : XmlTextCollection(std::move(element), u"col"_s) {}

TXMLDatosType::TXMLDatosType(QDomElement element) : XmlCollection(std::move(element), u"fila"_s) {}

QString TXMLColumnaType::Get_nombre() const
{
    return childText(u"nombre"_s);
}
// The size is handed over as text like the other settings, so a caller that needs a number
// converts it and deals with text that is not one.
QString TXMLColumnaType::Get_tamanyo() const
{
    return childText(u"tamanyo"_s);
}
QString TXMLColumnaType::Get_exportacion() const
{
    return childText(u"exportacion"_s);
}
QString TXMLColumnaType::Get_busqueda() const
{
    return childText(u"busqueda"_s);
}
QString TXMLColumnaType::Get_oculto() const
{
    return childText(u"oculto"_s);
}
void TXMLColumnaType::Set_nombre(const QString &value) const
{
    setChildText(u"nombre"_s, value);
}
void TXMLColumnaType::Set_tamanyo(const QString &value) const
{
    setChildText(u"tamanyo"_s, value);
}
void TXMLColumnaType::Set_exportacion(const QString &value) const
{
    setChildText(u"exportacion"_s, value);
}
void TXMLColumnaType::Set_busqueda(const QString &value) const
{
    setChildText(u"busqueda"_s, value);
}
void TXMLColumnaType::Set_oculto(const QString &value) const
{
    setChildText(u"oculto"_s, value);
}

TXMLColumnasType::TXMLColumnasType(QDomElement element)
    : XmlCollection(std::move(element), u"columna"_s)
{
}

QString TXMLConfigType::Get_caption() const
{
    return childText(u"caption"_s);
}
QString TXMLConfigType::Get_idioma() const
{
    return childText(u"idioma"_s);
}
QString TXMLConfigType::Get_duplicados() const
{
    return childText(u"duplicados"_s);
}
TXMLColumnasType TXMLConfigType::Get_columnas() const
{
    return child<TXMLColumnasType>(u"columnas"_s);
}
void TXMLConfigType::Set_caption(const QString &value) const
{
    setChildText(u"caption"_s, value);
}
void TXMLConfigType::Set_idioma(const QString &value) const
{
    setChildText(u"idioma"_s, value);
}
void TXMLConfigType::Set_duplicados(const QString &value) const
{
    setChildText(u"duplicados"_s, value);
}

TXMLConfigType TXMLFormType::Get_config() const
{
    return child<TXMLConfigType>(u"config"_s);
}
// Cells carry no column name and are matched by position: the "col" at index 2 of a "fila" belongs
// to the "columna" at index 2. Adding or moving a column means changing the rows too.
TXMLDatosType TXMLFormType::Get_datos() const
{
    return child<TXMLDatosType>(u"datos"_s);
}

TXMLFormType Getform(xml::XmlDocument &document)
{
    return TXMLFormType(document.bindRoot(u"form"_s));
}

} // namespace qlm::UXMLseleccion
