#pragma once

#include "core/XmlBinding.h"

#include <optional>

// For each report form: its pages, the sections of each page and the fields of each
// section, which the section tree uses to lead the user to a field.
namespace qlm::UNavegador {

class TXMLNodoType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_Nombre() const;
    QString Get_Referencia() const;
    void Set_Nombre(const QString &value) const;
    void Set_Referencia(const QString &value) const;
};

class TXMLNodosType : public xml::XmlCollection<TXMLNodoType>
{
public:
    TXMLNodosType() = default;
    explicit TXMLNodosType(QDomElement element);

    TXMLNodoType Get_Nodo(int index) const { return Items(index); }
};

class TXMLApartadoType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_Nombre() const;
    TXMLNodosType Get_Nodos() const;
    void Set_Nombre(const QString &value) const;
};

class TXMLApartadosType : public xml::XmlCollection<TXMLApartadoType>
{
public:
    TXMLApartadosType() = default;
    explicit TXMLApartadosType(QDomElement element);

    TXMLApartadoType Get_Apartado(int index) const { return Items(index); }
};

class TXMLPaginaType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_Nombre() const;
    TXMLApartadosType Get_Apartados() const;
    void Set_Nombre(const QString &value) const;
};

class TXMLPaginasType : public xml::XmlCollection<TXMLPaginaType>
{
public:
    TXMLPaginasType() = default;
    explicit TXMLPaginasType(QDomElement element);

    TXMLPaginaType Get_Pagina(int index) const { return Items(index); }
};

class TXMLFormularioType : public xml::XmlNode
{
public:
    using XmlNode::XmlNode;

    QString Get_Tipo() const;
    QString Get_Nombre() const;
    TXMLPaginasType Get_Paginas() const;
    void Set_Tipo(const QString &value) const;
    void Set_Nombre(const QString &value) const;
};

class TXMLNavegadorType : public xml::XmlCollection<TXMLFormularioType>
{
public:
    TXMLNavegadorType() = default;
    explicit TXMLNavegadorType(QDomElement element);

    TXMLFormularioType Get_Formulario(int index) const { return Items(index); }
};

using IXMLNodoType = TXMLNodoType;
using IXMLNodosType = TXMLNodosType;
using IXMLApartadoType = TXMLApartadoType;
using IXMLApartadosType = TXMLApartadosType;
using IXMLPaginaType = TXMLPaginaType;
using IXMLPaginasType = TXMLPaginasType;
using IXMLFormularioType = TXMLFormularioType;
using IXMLNavegadorType = TXMLNavegadorType;

// Binds the document to its root "Navegador" (created when the document has none).
TXMLNavegadorType GetNavegador(xml::XmlDocument &document);

// The navigation list is kept encrypted (unpadded form). It is decrypted in memory and
// parsed, with no plain copy on disk; nothing when the file cannot be read, decrypted or
// parsed (`error` says which).
std::optional<xml::XmlDocument> CargarNavegacion(const QString &fileName, QString *error = nullptr);
// Writes the document encrypted, replacing the file atomically.
bool GuardarNavegacion(const xml::XmlDocument &document, const QString &fileName);

} // namespace qlm::UNavegador
