// A program started from the launcher's menu: appends its arguments, one JSON array per
// start, to the file named by QLM_PRUEBA_ECO.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile f(qEnvironmentVariable("QLM_PRUEBA_ECO"));
    if (!f.open(QIODevice::Append))
        return 1;
    f.write(QJsonDocument(QJsonArray::fromStringList(app.arguments().mid(1)))
                .toJson(QJsonDocument::Compact) +
            '\n');
    return 0;
}
