#include "core/AtomicFile.h"

#include <QSaveFile>

namespace qlm {

bool writeFileAtomically(const QString &fileName, const QByteArray &content)
{
    QSaveFile file(fileName);
    // Network shares and odd file systems may refuse the rename trick; a direct write would
    // risk a half-written file, so fail instead.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace qlm
