#pragma once

#include "core/FicheroDatos.h"

#include <QDomElement>
#include <QFrame>
#include <QList>

#include <initializer_list>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTextStream;

// The base of the report's page frames: the generic behaviour every page gets from the
// kinds and names of the controls it owns. A page's components are the objects inside it
// (see componentesDe); the name of each field control is the name its value is stored under.
namespace qlm {

namespace pdf {
class TDocumentoPDF;
}

class TFSolicitud;

// The language code ("es", "cat" or "val") in which the page checks look up their messages.
void SetIdiomaValidacion(const QString &codigo);
QString IdiomaValidacion();

// Makes every field of a container read-only (white and disabled); page navigation and the
// attachments grid stay usable.
void SoloLectura(QWidget *contenedor);

// Writes the caption-dump lines of one component: "<" + name + suffix + ">" + escaped
// value + "</" + name + suffix + ">". Actions only when `conAcciones`.
void VolcarComponente(QTextStream &salida, QObject *componente, bool conAcciones);

class TFrame_base : public QFrame
{
    Q_OBJECT
public:
    explicit TFrame_base(QWidget *parent = nullptr);

    QList<QObject *> Componentes() const;
    // The component of that exact name, null when none.
    QObject *Componente(const QString &nombre) const;
    // The report window holding the page, null when it lies in none.
    TFSolicitud *Ventana() const;

    virtual void GuardarCampos(const FicheroDatos::TXMLCamposType &campos, bool vaciar);
    virtual void CargarCampos(const FicheroDatos::TXMLCamposType &campos);
    virtual void GuardarTablas(const FicheroDatos::TXMLTablasType &tablas);
    virtual void CargarTablas(const FicheroDatos::TXMLTablasType &tablas);
    // Writes each field's value into the form field of the same name: the text of edits,
    // memos and combo boxes, "Sí" or "No" for check boxes and radio buttons. An error is
    // shown to the user and ends the fill. `sinCodigos` asks the pages that add barcode
    // pictures for the values only. No command of the program fills a PDF form: the
    // program's PDF documents come from the document converter.
    virtual void RellenarPDF(pdf::TDocumentoPDF &documento, bool sinCodigos);
    virtual void MostrarControl(QWidget *control);
    virtual void LimpiarCampos();
    virtual void VolcarTextos(QTextStream &salida);
    // `elemento` is the report window's section of the interface texts; the page reads the
    // child named after itself. The code is not needed: the texts are already the language's.
    virtual void CargarIdioma(const QString &codigo, const QDomElement &elemento);

    // Replaces the page's placeholders in the converter's HTML template. False (with the
    // reason) when the barcode picture could not be written, or when anything else failed
    // (that is also shown to the user here); the template keeps the replacements made.
    bool RellenarPlantillaHTML(QString &plantilla, bool borrador, QString *error = nullptr);

    // Switches the fields that depend on the named master.
    void ActualizarDependientes(const QString &nombre);
    void DependientesDeCampo(QLineEdit *maestro);
    void DependientesDeCasilla(QCheckBox *maestro);

protected:
    struct GrupoCodigo
    {
        int numero;
        // The data text ends with a further element "0" (the first group of page 1).
        bool ceroFinal = false;
    };
    // The barcode pictures of the pages: for each group number n whose group "CodPuntos" + n
    // the page holds, the PDF417 picture of the group's data text goes into the form's
    // button named by the group's ImagenPDF, shaped to the picture. The report number is the
    // form field "numeroi". Errors of the form and of the picture reach the caller.
    void RellenarCodigos(pdf::TDocumentoPDF &documento, std::initializer_list<GrupoCodigo> grupos);

private:
    void aplicarDependencia(QWidget *maestro, bool activo, bool casilla);
    void rellenarPlantilla(QString &plantilla, bool borrador);
};

class TCodPuntos;

// The data text of a barcode group: the report number, the group number, the program
// identifier, the members' values by CodOrden (a check-box group gives "S" or "N" per box)
// and, when asked, "0"; each element with its separators encoded and followed by ";", and a
// carriage return at the end.
QString CadenaCodigoPuntos(const QString &numero, int grupo, const QString &aplicacion,
                           const TCodPuntos &codPuntos, bool ceroFinal);

// Cell texts of a page grid; a missing cell reads as empty.
QString textoCelda(const QTableWidget *rejilla, int fila, int columna);
void ponerCelda(QTableWidget *rejilla, int fila, int columna, const QString &texto);

} // namespace qlm
