#include "docs/UNavegador.h"

#include "core/TCrypto.h"

#include <QFileInfo>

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
    return TXMLNavegadorType(document.bindRoot(u"Navegador"_s));
}

std::optional<xml::XmlDocument> CargarNavegacion(const QString &fileName, QString *error)
{
    const TCrypto crypto;
    const auto plain = crypto.DescifrarFicheroAStream(fileName);
    if (!plain) {
        if (error)
            *error = QFileInfo::exists(fileName) ? u"No se puede descifrar %1"_s.arg(fileName)
                                                 : u"No existe %1"_s.arg(fileName);
        return std::nullopt;
    }
    xml::XmlDocument document;
    if (!document.parse(*plain, error))
        return std::nullopt;
    return document;
}

bool GuardarNavegacion(const xml::XmlDocument &document, const QString &fileName)
{
    const TCrypto crypto;
    return crypto.escribirCifrado(fileName, document.toBytes(), false);
}

} // namespace qlm::UNavegador
