/*
 * Turns frames into bytes for the socket and back. encodeFrame() builds the payload first, since
 * its length goes out in front, and starts it with a magic byte, a version and a kind that fixes
 * the fields to follow. decodeFrame() walks the same fields in the same order through Reader, so a
 * change to one function needs the matching change in the other. It keeps no state between calls:
 * while bytes are outstanding it answers NeedMore, and the caller tries again with a longer
 * buffer.
 */
#include "winmsg/Framing.h"

#include <QtEndian>

namespace qlm::winmsg::detail {

namespace {

constexpr quint8 kMagic = 0x57; // 'W'
constexpr quint8 kVersion = 1;

enum Kind : quint8 { KindPost = 1, KindCopyData = 2, KindReply = 3 };

template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads big-endian fields from a payload, remembering whether it ran short.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    // A short read returns zero, leaves the position where it was and sets a flag that stays set,
    // so decodeFrame() can read a whole body and test once at the end.
    template <typename T> T get()
    {
        if (bytes_.size() - pos_ < qsizetype(sizeof(T))) {
            short_ = true;
            return T{};
        }
        const T value = qFromBigEndian<T>(bytes_.data() + pos_);
        pos_ += sizeof(T);
        return value;
    }

    QByteArray take(qsizetype size)
    {
        if (size < 0 || bytes_.size() - pos_ < size) {
            short_ = true;
            return {};
        }
        QByteArray out(bytes_.data() + pos_, size);
        pos_ += size;
        return out;
    }

    bool ranShort() const { return short_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool short_ = false;
};

Decoded invalid(const QString &why)
{
    Decoded d;
    d.status = Decoded::Status::Invalid;
    d.error = why;
    return d;
}

} // namespace

// A post payload is 3 + 4 + 8 + 8 = 23 bytes, 27 with the prefix; copy-data has 23 bytes before
// its text, within the 64 that kMaxCopyData leaves free.
QByteArray encodeFrame(const Frame &frame)
{
    QByteArray payload;
    payload.append(char(kMagic));
    payload.append(char(kVersion));
    if (const auto *post = std::get_if<PostFrame>(&frame)) {
        payload.append(char(KindPost));
        put<quint32>(payload, post->message);
        put<quint64>(payload, post->wParam);
        put<qint64>(payload, post->lParam);
    } else if (const auto *copy = std::get_if<CopyDataFrame>(&frame)) {
        payload.append(char(KindCopyData));
        put<quint64>(payload, copy->wParam);
        put<quint64>(payload, copy->dwData);
        put<quint32>(payload, quint32(copy->data.size()));
        payload.append(copy->data);
    } else {
        payload.append(char(KindReply));
        put<qint64>(payload, std::get<ReplyFrame>(frame).result);
    }
    QByteArray out;
    out.reserve(4 + payload.size());
    put<quint32>(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

Decoded decodeFrame(QByteArrayView buffer)
{
    if (buffer.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(buffer.data());
    if (length == 0 || length > quint32(kMaxPayload))
        return invalid(QStringLiteral("frame length %1 out of bounds").arg(length));
    if (buffer.size() - 4 < qsizetype(length))
        return {};

    // The reader sees this payload alone, so bytes of a following frame are neither read nor held
    // against this one.
    Reader in(buffer.sliced(4, length));
    const auto magic = in.get<quint8>();
    const auto version = in.get<quint8>();
    const auto kind = in.get<quint8>();
    if (in.ranShort() || magic != kMagic || version != kVersion)
        return invalid(QStringLiteral("not a window message frame"));

    Decoded d;
    switch (kind) {
    case KindPost: {
        PostFrame post;
        post.message = in.get<quint32>();
        post.wParam = in.get<quint64>();
        post.lParam = in.get<qint64>();
        d.frame = post;
        break;
    }
    case KindCopyData: {
        CopyDataFrame copy;
        copy.wParam = in.get<quint64>();
        copy.dwData = in.get<quint64>();
        const quint32 size = in.get<quint32>();
        copy.data = in.take(qsizetype(size));
        d.frame = std::move(copy);
        break;
    }
    case KindReply:
        d.frame = ReplyFrame{in.get<qint64>()};
        break;
    default:
        return invalid(QStringLiteral("unknown frame kind %1").arg(kind));
    }
    // Both directions count: a copy-data size larger than the payload runs short, a smaller one
    // leaves bytes over, and either is refused.
    if (in.ranShort() || !in.atEnd())
        return invalid(QStringLiteral("frame body does not match its kind"));
    d.status = Decoded::Status::Complete;
    d.consumed = 4 + qsizetype(length);
    return d;
}

} // namespace qlm::winmsg::detail
