#pragma once

// Stands in for the desktop's PDF reader: registered as the handler of "file" addresses, it
// records every document the program asks to show instead of opening it.

#include <QList>
#include <QObject>
#include <QUrl>

namespace prueba {

class Lector : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public Q_SLOTS:
    void abrir(const QUrl &url) { abiertos.append(url); }
};

} // namespace prueba
