#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>

// Wire format of one exchange between two windows: a 32-bit big-endian payload length and
// the payload. A connection carries one request (a posted message or a copy-data text) and,
// for copy-data, one reply back.
namespace qlm::winmsg::detail {

// Largest payload accepted from a peer; anything claiming more is dropped unread.
inline constexpr qsizetype kMaxPayload = 1024 * 1024;
// Largest copy-data block a sender may hand over (the rest of the payload is its header).
inline constexpr qsizetype kMaxCopyData = kMaxPayload - 64;

struct PostFrame
{
    quint32 message = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    friend bool operator==(const PostFrame &, const PostFrame &) = default;
};

struct CopyDataFrame
{
    quint64 wParam = 0;
    quint64 dwData = 0;
    QByteArray data;
    friend bool operator==(const CopyDataFrame &, const CopyDataFrame &) = default;
};

struct ReplyFrame
{
    qint64 result = 0;
    friend bool operator==(const ReplyFrame &, const ReplyFrame &) = default;
};

using Frame = std::variant<PostFrame, CopyDataFrame, ReplyFrame>;

// The frame with its length prefix, ready to write.
QByteArray encodeFrame(const Frame &frame);

struct Decoded
{
    enum class Status { NeedMore, Complete, Invalid };
    Status status = Status::NeedMore;
    Frame frame;
    qsizetype consumed = 0; // bytes of the buffer taken by the frame when complete
    QString error;          // when invalid
};

// Looks for one frame at the start of the buffer. A length beyond kMaxPayload is invalid as
// soon as the prefix is there, so a peer cannot make the reader buffer without limit.
Decoded decodeFrame(QByteArrayView buffer);

} // namespace qlm::winmsg::detail
