#include "core/XmlBinding.h"

#include "core/Win1252.h"
#include "core/XmlChars.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace qlm::xml {
namespace {

using Charset = XmlDocument::Charset;

// The eight places where ISO-8859-15 differs from ISO-8859-1.
constexpr std::pair<char16_t, unsigned char> kLatin9[] = {
    {0x20AC, 0xA4}, {0x0160, 0xA6}, {0x0161, 0xA8}, {0x017D, 0xB4},
    {0x017E, 0xB8}, {0x0152, 0xBC}, {0x0153, 0xBD}, {0x0178, 0xBE},
};

int latin9Byte(char32_t c)
{
    for (const auto &[code, byte] : kLatin9) {
        if (c == code)
            return byte;
        if (c == byte)
            return -1; // that byte means another character here
    }
    return c < 0x100 ? int(c) : -1;
}

bool encodable(Charset charset, char32_t c)
{
    switch (charset) {
    case Charset::Utf8:
    case Charset::Other:
        return true;
    case Charset::Windows1252:
        return c < 0x10000 && inWin1252(char16_t(c));
    case Charset::Latin1:
        return c < 0x100;
    case Charset::Latin9:
        return latin9Byte(c) >= 0;
    case Charset::Ascii:
        return c < 0x80;
    }
    return false;
}

// What the declared encoding is written back as. The reader decoded the text with exactly
// these tables; any other encoding is written as UTF-8.
Charset charsetNamed(QStringView declared)
{
    const QString name = declared.trimmed().toString().toLower();
    static const QStringList utf8{QStringLiteral("utf-8"), QStringLiteral("utf8")};
    static const QStringList windows{QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                     QStringLiteral("x-cp1252")};
    static const QStringList latin1{QStringLiteral("iso-8859-1"), QStringLiteral("iso8859-1"),
                                    QStringLiteral("iso_8859-1"), QStringLiteral("latin1"),
                                    QStringLiteral("latin-1"),    QStringLiteral("l1")};
    static const QStringList latin9{QStringLiteral("iso-8859-15"), QStringLiteral("iso8859-15"),
                                    QStringLiteral("iso_8859-15"), QStringLiteral("latin9"),
                                    QStringLiteral("latin-9")};
    static const QStringList ascii{QStringLiteral("us-ascii"), QStringLiteral("ascii")};
    if (name.isEmpty() || utf8.contains(name))
        return Charset::Utf8;
    if (windows.contains(name))
        return Charset::Windows1252;
    if (latin1.contains(name))
        return Charset::Latin1;
    if (latin9.contains(name))
        return Charset::Latin9;
    if (ascii.contains(name))
        return Charset::Ascii;
    return Charset::Other;
}

QByteArray encode(Charset charset, const QString &text)
{
    switch (charset) {
    case Charset::Utf8:
    case Charset::Other:
        return text.toUtf8();
    case Charset::Windows1252:
        return toWin1252(text);
    case Charset::Latin1:
    case Charset::Ascii:
        return text.toLatin1();
    case Charset::Latin9: {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text) {
            const int b = latin9Byte(c.unicode());
            out.append(char(b < 0 ? '?' : b));
        }
        return out;
    }
    }
    return {};
}

// Every document is read with this one configuration; the writer checks its names against
// the same reader, so that what it writes is what the reader takes.
void configure(QXmlStreamReader &reader)
{
    reader.setNamespaceProcessing(false);
}

enum class NameKind { Attribute, Target };

// True when the reader gives exactly this name back from a document that holds it. Element
// names need no such check: the reader holds them to the XML name rule, and the program's
// own are plain words. For the rest the reader is not that rule: it takes a digit right after an
// attribute's prefix, but no attribute name that ends in a colon or holds two, and no colon in an
// instruction's target. A name it would refuse must never reach a file, or the file can no longer
// be opened, however valid the rule finds it.
bool readsBack(NameKind kind, const QString &name)
{
    if (name.isEmpty())
        return false;
    thread_local QHash<QString, bool> known[2];
    QHash<QString, bool> &cache = known[int(kind)];
    if (const auto found = cache.constFind(name); found != cache.cend())
        return *found;

    QString probe;
    switch (kind) {
    case NameKind::Attribute:
        probe = QStringLiteral("<a ") + name + QStringLiteral("=\"\"/>");
        break;
    case NameKind::Target:
        // Inside an element, so that a target can never be taken for the declaration.
        probe = QStringLiteral("<a><?") + name + QStringLiteral("?></a>");
        break;
    }
    QXmlStreamReader reader(probe.toUtf8());
    configure(reader);
    bool same = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (kind == NameKind::Attribute && token == QXmlStreamReader::StartElement) {
            const auto attributes = reader.attributes();
            same = attributes.size() == 1 && attributes.front().qualifiedName() == name;
        } else if (kind == NameKind::Target && token == QXmlStreamReader::ProcessingInstruction) {
            same = reader.processingInstructionTarget() == name;
        }
    }
    same = same && !reader.hasError();
    // Names come from the documents, and a hostile one may bring any number of them.
    if (cache.size() >= 4096)
        cache.clear();
    cache.insert(name, same);
    return same;
}

// A name as it can be written: without the characters a document cannot carry, or empty
// when what is left would not be read back as that name.
QString storableName(const QString &name, NameKind kind)
{
    const QString stored = isStorable(name) ? name : storableText(name);
    return readsBack(kind, stored) ? stored : QString();
}

// Our own serialisation, so that the same tree always gives the same text: an empty element
// is written as a start and an end tag whether or not it holds an empty text node (a file
// read back then hashes the same as the tree it was written from), and attributes come in
// name order (Qt keeps them in a hash whose order changes from run to run). Every value is
// written so that the reader gives back exactly the same characters.
class Writer
{
public:
    explicit Writer(Charset charset) : m_charset(charset) {}

    QString out;
    // Set when a comment, instruction or type declaration holds a character the charset
    // lacks: those have no character references, so the document must go out as UTF-8.
    bool needsUtf8 = false;

    void node(const QDomNode &node)
    {
        switch (node.nodeType()) {
        case QDomNode::ElementNode:
            element(node.toElement());
            break;
        case QDomNode::TextNode:
            escaped(node.nodeValue(), false);
            break;
        case QDomNode::CDATASectionNode:
            cdata(node.nodeValue());
            break;
        case QDomNode::CommentNode: {
            // Dropping a character the document cannot carry may leave "--" or a final "-",
            // which no comment may hold: such a comment is left out, it carries no data.
            const QString text = storableText(node.nodeValue());
            if (text.contains(QStringLiteral("--")) || text.endsWith(u'-'))
                break;
            out += QStringLiteral("<!--");
            verbatim(text);
            out += QStringLiteral("-->");
            break;
        }
        case QDomNode::ProcessingInstructionNode: {
            // The reader lets a lone surrogate through as a whole target (UTF-16 input); what
            // is left once it is dropped must still be a target, or the instruction goes.
            const QString target = storableName(node.nodeName(), NameKind::Target);
            const QString data = storableText(node.nodeValue());
            if (target.isEmpty() ||
                target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0 ||
                data.contains(QStringLiteral("?>")))
                break;
            out += QStringLiteral("<?");
            verbatim(target);
            if (!data.isEmpty()) {
                out += u' ';
                verbatim(data);
            }
            out += QStringLiteral("?>");
            break;
        }
        default: {
            QString text;
            QTextStream stream(&text);
            node.save(stream, -1);
            stream.flush();
            verbatim(text);
            break;
        }
        }
    }

    // Text copied as it is, minus what cannot be stored.
    void verbatim(QStringView text)
    {
        forEach(text, [this](char32_t c, QStringView unit) {
            if (!encodable(m_charset, c))
                needsUtf8 = true;
            out += unit;
        });
    }

private:
    template <class F> static void forEach(QStringView text, F &&f)
    {
        for (qsizetype i = 0; i < text.size();) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                f(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2));
                i += 2;
                continue;
            }
            if (isStorableCodePoint(c.isSurrogate() ? 0xFFFF : c.unicode()))
                f(char32_t(c.unicode()), text.mid(i, 1));
            ++i;
        }
    }

    void reference(char32_t c) { out += QStringLiteral("&#x%1;").arg(uint(c), 0, 16); }

    void element(const QDomElement &e)
    {
        out += u'<';
        verbatim(e.tagName());
        // The reader lets controls and lone surrogates through in attribute names: such a
        // name is written without them, and left out when what remains would not be read
        // back (an attribute holds no value of the report) or is taken by another attribute.
        // Order and duplicates are decided by the written names, so that the document read
        // back from these bytes writes the very same bytes; among attributes written alike
        // the one whose own name sorts first is kept.
        struct Attribute
        {
            QString written;
            QString name;
        };
        const QDomNamedNodeMap attrs = e.attributes();
        std::vector<Attribute> list;
        list.reserve(size_t(attrs.count()));
        for (int i = 0; i < attrs.count(); ++i) {
            const QString name = attrs.item(i).nodeName();
            QString stored = storableName(name, NameKind::Attribute);
            if (!stored.isEmpty())
                list.push_back({std::move(stored), name});
        }
        std::sort(list.begin(), list.end(), [](const Attribute &a, const Attribute &b) {
            return a.written != b.written ? a.written < b.written : a.name < b.name;
        });
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0 && list[i].written == list[i - 1].written)
                continue;
            out += u' ';
            verbatim(list[i].written);
            out += QStringLiteral("=\"");
            escaped(e.attribute(list[i].name), true);
            out += u'"';
        }
        out += u'>';
        for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling())
            node(c);
        out += QStringLiteral("</");
        verbatim(e.tagName());
        out += u'>';
    }

    void escaped(QStringView text, bool attribute)
    {
        forEach(text, [&](char32_t c, QStringView unit) {
            switch (c) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                // In text only "]]>" needs it; escaping every one would change the bytes of
                // files that other programs wrote.
                if (attribute || out.endsWith(QStringLiteral("]]")))
                    out += QStringLiteral("&gt;");
                else
                    out += u'>';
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
                if (encodable(m_charset, c))
                    out += unit;
                else
                    reference(c);
            }
        });
    }

    // A section cannot hold "]]>", a CR (it would come back as a line feed) or a character
    // the charset lacks: the section is closed around them, and the reader joins the pieces
    // again into one node.
    void cdata(QStringView text)
    {
        out += QStringLiteral("<![CDATA[");
        forEach(text, [&](char32_t c, QStringView unit) {
            if (c == u'>' && out.endsWith(QStringLiteral("]]"))) {
                out += QStringLiteral("]]><![CDATA[>");
            } else if (c == u'\r' || !encodable(m_charset, c)) {
                out += QStringLiteral("]]>");
                reference(c);
                out += QStringLiteral("<![CDATA[");
            } else {
                out += unit;
            }
        });
        out += QStringLiteral("]]>");
    }

    Charset m_charset;
};

QByteArray declarationSayingUtf8(const QByteArray &declaration)
{
    if (declaration.isEmpty())
        return declaration;
    static const QRegularExpression encoding(
        QStringLiteral("(\\sencoding\\s*=\\s*)([\"'])[^\"']*\\2"));
    QString text = QString::fromLatin1(declaration);
    text.replace(encoding, QStringLiteral("\\1\\2UTF-8\\2"));
    return text.toLatin1();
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

// The tree is built here rather than by QDomDocument::setContent, which in this Qt drops
// text nodes made only of white space: a value of blanks or a lone line break would come
// back empty, and the digest stored with it would no longer match. Entities are replaced by
// their text and a document type declaration is not kept (the reader gives no faithful copy
// of it): what is written back stands on its own.
bool XmlDocument::parse(const QByteArray &text, QString *error)
{
    QXmlStreamReader reader(text);
    configure(reader);
    QDomDocument doc;
    QDomElement current; // null at the top level
    const auto append = [&](const QDomNode &node) {
        if (current.isNull())
            doc.appendChild(node);
        else
            current.appendChild(node);
    };
    QByteArray declaration;
    Charset charset = Charset::Utf8;
    // Character data next to character data belongs to one node, in the form of the first
    // piece: the writer splits a section around "]]>" and the reader joins it again.
    QDomCharacterData pending;
    QString pendingText;
    auto flush = [&] {
        if (!pending.isNull())
            pending.setData(pendingText);
        pending.clear();
        pendingText.clear();
    };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token != QXmlStreamReader::Characters && token != QXmlStreamReader::EntityReference &&
            token != QXmlStreamReader::Invalid)
            flush();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty()) {
                // Kept as it was read: the declaration is not part of the tree. One in UTF-16
                // is dropped, since the document is then written in UTF-8.
                const qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
                const qsizetype end = text.indexOf("?>", start);
                if (end > 0 && text.mid(start, 5) == "<?xml")
                    declaration = text.mid(start, end + 2 - start);
                charset = charsetNamed(reader.documentEncoding());
            }
            break;
        case QXmlStreamReader::StartElement: {
            QDomElement e = doc.createElement(reader.qualifiedName().toString());
            const auto attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            append(e);
            current = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode().toElement();
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (current.isNull())
                break; // white space around the root element
            if (pending.isNull()) {
                pending = token == QXmlStreamReader::Characters && reader.isCDATA()
                              ? QDomCharacterData(doc.createCDATASection({}))
                              : QDomCharacterData(doc.createTextNode({}));
                append(pending);
            }
            pendingText += reader.text();
            break;
        case QXmlStreamReader::Comment:
            append(doc.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            append(doc.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                   reader.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    flush();
    if (reader.hasError() || doc.documentElement().isNull()) {
        if (error) {
            const QString message = reader.hasError()
                                        ? reader.errorString()
                                        : QStringLiteral("the document has no element");
            *error = QStringLiteral("%1 (línea %2, columna %3)")
                         .arg(message)
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        }
        return false;
    }
    m_doc = doc;
    m_declaration = declaration;
    m_charset = charset;
    return true;
}

QByteArray XmlDocument::toBytes() const
{
    const auto write = [this](Charset charset) {
        Writer writer(charset);
        for (QDomNode n = m_doc.firstChild(); !n.isNull(); n = n.nextSibling())
            writer.node(n);
        return writer;
    };
    if (m_charset != Charset::Other) {
        const Writer writer = write(m_charset);
        if (!writer.needsUtf8)
            return m_declaration + encode(m_charset, writer.out);
    }
    return declarationSayingUtf8(m_declaration) + write(Charset::Utf8).out.toUtf8();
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
    Writer writer(Charset::Utf8);
    writer.node(m_element);
    return writer.out;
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
