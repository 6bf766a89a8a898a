// A minimal lister of reports: what any Qt program on this machine takes to read, decipher and
// show a folder of reports. The second yardstick of bench_arranque, beside the bare window.
//
//     lista_minima FOLDER KEYFILE
//
// Reads every ".qlm" file of FOLDER, deciphers it with OpenSSL alone (AES-256-CBC under
// SHA-256(salt + passphrase), the padded form of report files) and shows one row per report,
// its name and the state its header holds, in a list view in a maximised main window. A file
// that does not decipher into a report gets no row and is named on the standard error, so
// that a lister that did not do its work never shows the list whole.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QStringEncoder>

#include <openssl/evp.h>

#include <cstdio>
#include <optional>

namespace {

// The report's text, or nothing when the file is not a report in the padded form.
std::optional<QByteArray> descifrar(const QByteArray &clave, const QByteArray &fichero)
{
    constexpr qsizetype kCabecera = 24;
    const qsizetype cuerpo = fichero.size() - kCabecera;
    if (cuerpo <= 0 || cuerpo % 16 != 0)
        return std::nullopt;
    unsigned char llave[32];
    unsigned int largo = 0;
    const QByteArray material = fichero.left(8) + clave;
    if (EVP_Digest(material.constData(), size_t(material.size()), llave, &largo, EVP_sha256(),
                   nullptr) != 1)
        return std::nullopt;
    QByteArray texto(cuerpo, Qt::Uninitialized);
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int escritos = 0;
    const auto *iv = reinterpret_cast<const unsigned char *>(fichero.constData() + 8);
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, llave, iv) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(texto.data()), &escritos,
                          reinterpret_cast<const unsigned char *>(fichero.constData() + kCabecera),
                          int(cuerpo)) == 1 &&
        escritos == cuerpo;
    EVP_CIPHER_CTX_free(ctx);
    const int relleno = ok ? static_cast<unsigned char>(texto.back()) : 0;
    if (relleno < 1 || relleno > 16)
        return std::nullopt;
    texto.chop(relleno);
    return texto;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: lista_minima FOLDER KEYFILE\n");
        return 2;
    }
    QFile ficheroClave(args[2]);
    if (!ficheroClave.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    // The passphrase file holds UTF-8; the key takes its Windows-1252 bytes.
    QStringEncoder aAnsi("windows-1252");
    const QByteArray clave = aAnsi(QString::fromUtf8(ficheroClave.readLine().trimmed()));

    const QDir carpeta(args[1]);
    QStringList filas;
    for (const QString &nombre :
         carpeta.entryList({QStringLiteral("*.qlm")}, QDir::Files, QDir::Name)) {
        QFile f(carpeta.filePath(nombre));
        const auto texto =
            f.open(QIODevice::ReadOnly) ? descifrar(clave, f.readAll()) : std::nullopt;
        const qsizetype desde = texto ? texto->indexOf("<estado>") : -1;
        const qsizetype hasta = desde >= 0 ? texto->indexOf("</estado>", desde) : -1;
        if (!texto || !texto->contains("<solicitud>") || hasta < 0) {
            std::fprintf(stderr, "not a report: %s\n", qPrintable(nombre));
            continue;
        }
        filas.append(nombre.chopped(4) + QStringLiteral("  ") +
                     QString::fromUtf8(texto->sliced(desde + 8, hasta - desde - 8)));
    }

    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("ListaMinima"));
    auto *lista = new QListWidget;
    lista->setUniformItemSizes(true);
    lista->addItems(filas);
    ventana.setCentralWidget(lista);
    ventana.showMaximized();
    return QApplication::exec();
}
