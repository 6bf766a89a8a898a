#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <stdexcept>

namespace qlm::xml {

// Errors of the binding layer, with the texts callers match on.
class XmlError : public std::runtime_error
{
public:
    explicit XmlError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A document that the bindings work on. Elements are in no namespace; new nodes get no
// indentation, so that what was read is what is written back: every text node is kept, the
// ones made only of blanks or line breaks too, and the document is written in the encoding
// it was read in.
class XmlDocument
{
public:
    XmlDocument() = default;
    // Parses the text; throws XmlError with the parser's message when it is not well formed.
    static XmlDocument fromBytes(const QByteArray &text);
    // A new document with the declaration version "1.0", encoding "UTF-8" and no element.
    static XmlDocument withDeclaration();
    // Parses the text; returns false (and sets `error`) instead of throwing.
    bool parse(const QByteArray &text, QString *error = nullptr);

    // The document as stored. Characters that XML cannot carry are left out (see
    // XmlChars.h); a document that cannot be written faithfully in its declared encoding is
    // written in UTF-8 and its declaration says so.
    QByteArray toBytes() const;
    QDomDocument &dom() { return m_doc; }
    const QDomDocument &dom() const { return m_doc; }

    // Binds the document element, creating it when the document has none. A document whose
    // element has another name cannot be bound ("Interface not supported").
    QDomElement bindRoot(const QString &rootName);

    enum class Charset { Utf8, Windows1252, Latin1, Latin9, Ascii, Other };

private:
    QDomDocument m_doc;
    QByteArray m_declaration; // as read, or the one of a new document; empty when none
    Charset m_charset = Charset::Utf8;
};

// A view on one element. Children are found by name, first match; a child that is missing
// when it is read or written comes into being, empty, after the element's last child.
class XmlNode
{
public:
    XmlNode() = default;
    explicit XmlNode(QDomElement element) : m_element(std::move(element)) {}

    QDomElement element() const { return m_element; }
    QString nodeName() const { return m_element.tagName(); }
    bool isNull() const { return m_element.isNull(); }

    // The element and its subtree as XML: no declaration, no added white space. The same
    // tree always gives the same text, and so does the same tree written and read back (the
    // report digest depends on it): empty elements are always written as start and end tag,
    // and characters that a stored document cannot carry are left out here as well.
    QString xml() const;

    // Direct access for the few callers that work on children generically.
    QDomElement childElement(const QString &name) const;
    QString childText(const QString &name) const;
    void setChildText(const QString &name, const QString &value) const;
    QString attributeText(const QString &name) const;
    void setAttributeText(const QString &name, const QString &value) const;

    // Text of an element that must hold a single text node (one is added when it has none).
    static QString textOf(const QDomElement &element);
    static void setTextOf(const QDomElement &element, const QString &value);

protected:
    template <class T> T child(const QString &name) const { return T(childElement(name)); }

private:
    QDomElement m_element;
};

// Checks a collection index: "List index out of bounds (%d)" when outside 0..count-1.
void checkIndex(int index, int count);

// Repeated children with one tag; other children of the element are not items.
class XmlCollectionBase : public XmlNode
{
public:
    XmlCollectionBase() = default;
    XmlCollectionBase(QDomElement element, QString itemTag)
        : XmlNode(std::move(element)), m_itemTag(std::move(itemTag))
    {
    }

    int Count() const;
    void Clear() const;
    void Delete(int index) const;
    QString itemTag() const { return m_itemTag; }

protected:
    QDomElement itemElement(int index) const;
    QDomElement appendItem() const;
    QDomElement insertItem(int index) const;
    void removeItem(const QDomElement &item) const;

private:
    QString m_itemTag;
};

template <class Item> class XmlCollection : public XmlCollectionBase
{
public:
    XmlCollection() = default;
    XmlCollection(QDomElement element, const QString &itemTag)
        : XmlCollectionBase(std::move(element), itemTag)
    {
    }

    Item Items(int index) const { return Item(itemElement(index)); }
    void Remove(const Item &item) const { removeItem(item.element()); }
    Item Add() const { return Item(appendItem()); }
    Item Insert(int index) const { return Item(insertItem(index)); }
};

// A collection whose items are bare text elements.
class XmlTextCollection : public XmlCollectionBase
{
public:
    XmlTextCollection() = default;
    XmlTextCollection(QDomElement element, const QString &itemTag)
        : XmlCollectionBase(std::move(element), itemTag)
    {
    }

    QString Items(int index) const { return textOf(itemElement(index)); }
    QDomElement Add(const QString &text) const;
    QDomElement Insert(int index, const QString &text) const;
    void Remove(const QDomElement &item) const { removeItem(item); }
};

} // namespace qlm::xml
