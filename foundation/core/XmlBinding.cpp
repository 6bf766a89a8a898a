#include "core/XmlBinding.h"

#include "core/Win1252.h"

#include <QStringList>
#include <QTextStream>

namespace qlm::xml {
namespace {

void escapeInto(QString &out, const QString &text, bool attribute)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            // In text only "]]>" needs it; escaping every one would change the bytes of
            // files that other programs wrote.
            if (attribute || (i >= 2 && text[i - 1] == u']' && text[i - 2] == u']'))
                out += QStringLiteral("&gt;");
            else
                out += c;
            break;
        case u'\r':
            // A bare CR would come back as a line feed from any parser.
            out += QStringLiteral("&#xd;");
            break;
        case u'"':
            out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case u'\n':
            out += attribute ? QStringLiteral("&#xa;") : QStringLiteral("\n");
            break;
        case u'\t':
            out += attribute ? QStringLiteral("&#x9;") : QStringLiteral("\t");
            break;
        default:
            out += c;
        }
    }
}

// Our own serialisation, so that the same tree always gives the same text: an empty element
// is written as a start and an end tag whether or not it holds an empty text node (a file
// read back then hashes the same as the tree it was written from), and attributes come in
// name order (Qt keeps them in a hash whose order changes from run to run).
void writeNode(QString &out, const QDomNode &node)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement e = node.toElement();
        out += u'<' + e.tagName();
        const QDomNamedNodeMap attrs = e.attributes();
        QStringList names;
        for (int i = 0; i < attrs.count(); ++i)
            names << attrs.item(i).nodeName();
        names.sort();
        for (const QString &name : names) {
            out += u' ' + name + QStringLiteral("=\"");
            escapeInto(out, e.attribute(name), true);
            out += u'"';
        }
        out += u'>';
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            writeNode(out, c);
        out += QStringLiteral("</") + e.tagName() + u'>';
        break;
    }
    case QDomNode::TextNode:
        escapeInto(out, node.nodeValue(), false);
        break;
    case QDomNode::CDATASectionNode:
        out += QStringLiteral("<![CDATA[") + node.nodeValue() + QStringLiteral("]]>");
        break;
    case QDomNode::CommentNode:
        out += QStringLiteral("<!--") + node.nodeValue() + QStringLiteral("-->");
        break;
    case QDomNode::ProcessingInstructionNode:
        out +=
            QStringLiteral("<?") + node.nodeName() + u' ' + node.nodeValue() + QStringLiteral("?>");
        break;
    default: {
        QTextStream stream(&out);
        node.save(stream, -1);
        break;
    }
    }
}

} // namespace

XmlDocument XmlDocument::fromBytes(const QByteArray &text)
{
    XmlDocument doc;
    QString error;
    if (!doc.parse(text, &error))
        throw XmlError(error);
    return doc;
}

XmlDocument XmlDocument::withDeclaration()
{
    XmlDocument doc;
    doc.m_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return doc;
}

bool XmlDocument::parse(const QByteArray &text, QString *error)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(text, false, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (línea %2, columna %3)").arg(message).arg(line).arg(column);
        return false;
    }
    m_doc = doc;
    // The declaration is kept as it was read: Qt would rewrite its quotes and always
    // write UTF-8 whatever it declares.
    m_declaration.clear();
    qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (text.mid(start, 5) == "<?xml") {
        const qsizetype end = text.indexOf("?>", start);
        if (end > 0)
            m_declaration = text.mid(start, end + 2 - start);
    }
    return true;
}

bool XmlDocument::declaresWindowsCodePage() const
{
    const QByteArray lower = m_declaration.toLower();
    return lower.contains("windows-1252") || lower.contains("iso-8859-1");
}

QByteArray XmlDocument::toBytes() const
{
    QString body;
    for (QDomNode n = m_doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isProcessingInstruction() && n.nodeName() == u"xml")
            continue;
        writeNode(body, n);
    }
    return m_declaration + (declaresWindowsCodePage() ? toWin1252(body) : body.toUtf8());
}

QDomElement XmlDocument::bindRoot(const QString &rootName)
{
    QDomElement root = m_doc.documentElement();
    if (root.isNull()) {
        root = m_doc.createElement(rootName);
        m_doc.appendChild(root);
        return root;
    }
    if (root.tagName() != rootName)
        throw XmlError(QStringLiteral("Interface not supported"));
    return root;
}

QString XmlNode::xml() const
{
    QString out;
    writeNode(out, m_element);
    return out;
}

QDomElement XmlNode::childElement(const QString &name) const
{
    QDomElement found = m_element.firstChildElement(name);
    if (!found.isNull())
        return found;
    QDomElement parent = m_element;
    QDomElement created = parent.ownerDocument().createElement(name);
    parent.appendChild(created);
    return created;
}

QString XmlNode::textOf(const QDomElement &element)
{
    QDomElement e = element;
    if (!e.hasChildNodes())
        e.appendChild(e.ownerDocument().createTextNode(QString()));
    const QDomNodeList children = e.childNodes();
    const QDomNode only = children.at(0);
    if (children.count() != 1 || !(only.isText() || only.isCDATASection()))
        throw XmlError(QStringLiteral("Element does not contain a single text node"));
    return only.nodeValue();
}

void XmlNode::setTextOf(const QDomElement &element, const QString &value)
{
    textOf(element); // same check, and the empty text node when there is none
    QDomNode only = element.firstChild();
    only.setNodeValue(value);
}

QString XmlNode::childText(const QString &name) const
{
    return textOf(childElement(name));
}

void XmlNode::setChildText(const QString &name, const QString &value) const
{
    setTextOf(childElement(name), value);
}

QString XmlNode::attributeText(const QString &name) const
{
    return m_element.attribute(name);
}

void XmlNode::setAttributeText(const QString &name, const QString &value) const
{
    QDomElement e = m_element;
    e.setAttribute(name, value);
}

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw XmlError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int XmlCollectionBase::Count() const
{
    int n = 0;
    for (QDomElement e = element().firstChildElement(m_itemTag); !e.isNull();
         e = e.nextSiblingElement(m_itemTag))
        ++n;
    return n;
}

QDomElement XmlCollectionBase::itemElement(int index) const
{
    checkIndex(index, Count());
    QDomElement e = element().firstChildElement(m_itemTag);
    for (int i = 0; i < index; ++i)
        e = e.nextSiblingElement(m_itemTag);
    return e;
}

void XmlCollectionBase::Clear() const
{
    QDomElement parent = element();
    QDomElement e = parent.firstChildElement(m_itemTag);
    while (!e.isNull()) {
        QDomElement next = e.nextSiblingElement(m_itemTag);
        parent.removeChild(e);
        e = next;
    }
}

void XmlCollectionBase::Delete(int index) const
{
    removeItem(itemElement(index));
}

void XmlCollectionBase::removeItem(const QDomElement &item) const
{
    QDomElement parent = element();
    parent.removeChild(item);
}

QDomElement XmlCollectionBase::appendItem() const
{
    QDomElement parent = element();
    QDomElement item = parent.ownerDocument().createElement(m_itemTag);
    parent.appendChild(item);
    return item;
}

QDomElement XmlCollectionBase::insertItem(int index) const
{
    if (index < 0)
        throw XmlError(QStringLiteral("List index out of bounds (%1)").arg(index));
    if (index >= Count())
        return appendItem();
    QDomElement parent = element();
    QDomElement item = parent.ownerDocument().createElement(m_itemTag);
    parent.insertBefore(item, itemElement(index));
    return item;
}

QDomElement XmlTextCollection::Add(const QString &text) const
{
    QDomElement item = appendItem();
    setTextOf(item, text);
    return item;
}

QDomElement XmlTextCollection::Insert(int index, const QString &text) const
{
    QDomElement item = insertItem(index);
    setTextOf(item, text);
    return item;
}

} // namespace qlm::xml
