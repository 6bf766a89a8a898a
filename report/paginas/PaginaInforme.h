#pragma once

#include "report/UFrame_base.h"

#include <QString>

class QLineEdit;
class QScrollArea;

// What the five page frames of the report add to the page frame base: their form's
// properties applied, the previous/next buttons and the wheel wired, required fields marked,
// and their labels, section titles and hints taken from the interface texts.
namespace qlm {

class TPaginaInforme : public TFrame_base
{
    Q_OBJECT
public:
    explicit TPaginaInforme(QWidget *parent = nullptr);

    // Captions of the page's labels, section titles, buttons and check boxes: element
    // name + "_caption" (hints name + "_hint") inside the child named after the page.
    void CargarIdioma(const QString &codigo, const QDomElement &elemento) override;

    // The buttons that open a picker or the calendar (property "Selector" in the form).
    QList<QWidget *> Selectores() const;

protected:
    // The page's group of numbered points: object "CodPuntos<n>", name "Cod<n>", PDF
    // picture "im<n>". Pages make it before building their form.
    void crearCodPuntos(int numero);
    // Run by each page once its form is built.
    void prepararPagina(QScrollArea *caja);
    // A refused value with a text of the page's own: the text in an information box, the
    // field emptied and shown again with the focus on it.
    void rechazarCampo(QLineEdit *campo, const QString &texto);
    // The main window's language byte: 0 Spanish, any other value Valencian.
    static int idioma();
    static QString segun(const QString &espanol, const QString &valenciano);
};

} // namespace qlm
