#include "report/UComportamientos.h"

#include "checks/UAvisos.h"
#include "checks/UValidaciones.h"
#include "gui/Dialogos.h"
#include "report/CeldasEnvueltas.h"
#include "report/Componentes.h"
#include "report/PlantillaHTML.h"
#include "report/Principal.h"
#include "report/UControlesEx.h"
#include "report/UFrame_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

namespace qlm {

namespace {

bool esDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString idiomaMensajes()
{
    const QString idioma = IdiomaValidacion();
    if (!idioma.isEmpty())
        return idioma;
    const IPrincipal *p = FPrincipal();
    return p && p->Idioma() != 0 ? QStringLiteral("cat") : QStringLiteral("es");
}

// The press of a button that took the focus away from a refused field is being delivered: it
// and its release are eaten, so that the button (a page's previous or next button) does not
// act and the user stays on the field. Gone once the events of that press are through.
class AnularClic : public QObject
{
public:
    explicit AnularClic(QWidget *boton) : QObject(boton)
    {
        boton->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        const QEvent::Type tipo = evento->type();
        return tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
               tipo == QEvent::MouseButtonDblClick;
    }
};

bool rechazar(QLineEdit *campo, const QString &numero)
{
    auto *boton = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (boton && (QGuiApplication::mouseButtons() & Qt::LeftButton) == 0)
        boton = nullptr;
    const IPrincipal *p = FPrincipal();
    dialogos::mensaje(campo, p ? p->GetAplicacion() : QString(),
                      ObtenerAviso(numero, idiomaMensajes()), dialogos::Icono::Informacion,
                      QMessageBox::Ok);
    campo->clear();
    auto volver = [campo = QPointer<QLineEdit>(campo)] {
        if (!campo)
            return;
        TFrame_base *pagina = nullptr;
        for (QWidget *w = campo->parentWidget(); w && !pagina; w = w->parentWidget())
            pagina = qobject_cast<TFrame_base *>(w);
        if (pagina)
            pagina->MostrarControl(campo);
        else
            mostrarControl(campo);
    };
    // A field left because its page is giving way to another is hidden now, in the middle of
    // the page change. A click on a page's tab moves the focus first and changes the page
    // only afterwards. Either way the user is brought back once that change is over too.
    if (campo->isVisible())
        volver();
    QTimer::singleShot(0, campo, volver);
    if (boton)
        new AnularClic(boton);
    return false;
}

class FiltroDeTeclas : public QObject
{
public:
    FiltroDeTeclas(FiltroTeclas filtro, QObject *parent) : QObject(parent), m_filtro(filtro) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const QString texto = static_cast<QKeyEvent *>(evento)->text();
            // Only characters are filtered: moving, deleting and shortcuts stay free.
            if (texto.size() == 1 && texto.at(0).isPrint() &&
                !teclaPermitida(m_filtro, texto.at(0)))
                return true;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    FiltroTeclas m_filtro;
};

class FiltroRueda : public QObject
{
public:
    FiltroRueda(QScrollArea *caja, TFrame_base *pagina)
        : QObject(caja), m_caja(caja), m_pagina(pagina)
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Wheel || !m_caja || !m_pagina)
            return QObject::eventFilter(objeto, evento);
        QScrollBar *barra = m_caja->verticalScrollBar();
        const int posicion = barra->value();
        if (static_cast<QWheelEvent *>(evento)->angleDelta().y() < 0) {
            if (posicion <= m_pagina->height())
                barra->setValue(posicion + 5);
        } else if (posicion >= 0) {
            barra->setValue(posicion - 5);
        }
        return true;
    }

private:
    QPointer<QScrollArea> m_caja;
    QPointer<TFrame_base> m_pagina;
};

bool irAPagina(TFrame_base *pagina, int paso)
{
    for (QWidget *w = pagina; w && !w->isWindow(); w = w->parentWidget()) {
        int indice = 0;
        if (QTabWidget *pestanas = pestanaDe(w, &indice)) {
            const int total = pestanas->count();
            pestanas->setCurrentIndex((indice + paso + total) % total);
            return true;
        }
    }
    return false;
}

} // namespace

ResultadoComprobacion comprobarTexto(Comprobacion comprobacion, const QString &texto)
{
    ResultadoComprobacion r;
    r.texto = texto;
    if (texto.isEmpty())
        return r;
    QString copia = texto;
    switch (comprobacion) {
    case Comprobacion::Telefono:
        r.valido = ValidaTelefono(texto, r.mensaje);
        break;
    case Comprobacion::CIF:
        r.valido = ValidaCIF(copia, r.mensaje);
        break;
    case Comprobacion::NIF:
        r.valido = ValidaNIF(copia, r.mensaje);
        break;
    case Comprobacion::NIFoCIF:
        r.valido = ValidaNIFoCIF(copia, r.mensaje);
        break;
    case Comprobacion::Fecha:
        r.valido = ValidaFecha(copia, r.mensaje);
        break;
    case Comprobacion::Email:
        r.valido = ValidaEmail(texto, r.mensaje);
        break;
    case Comprobacion::CodigoPostal:
        r.valido = ValidaCodigoPostal(texto, r.mensaje);
        break;
    case Comprobacion::Porcentaje:
        r.valido = ValidaPorcentaje(texto, r.mensaje);
        break;
    case Comprobacion::Importe:
        r.valido = ValidaImporte(copia, r.mensaje);
        break;
    case Comprobacion::IAE:
        r.valido = ValidaIAE(texto, r.mensaje);
        break;
    case Comprobacion::Fax:
        r.valido = ValidaFax(texto, r.mensaje);
        break;
    case Comprobacion::Cantidad:
        r.valido = ValidaCantidad(copia, r.mensaje);
        break;
    }
    if (!r.valido)
        return r;
    switch (comprobacion) {
    case Comprobacion::CIF:
    case Comprobacion::NIF:
    case Comprobacion::NIFoCIF:
        // The field keeps what the user typed, in upper case; the check's form without
        // signs is only for the check.
        r.texto = texto.toUpper();
        break;
    case Comprobacion::Fecha:
    case Comprobacion::Importe:
    case Comprobacion::Cantidad:
        r.texto = copia;
        break;
    default:
        break;
    }
    return r;
}

bool ComprobarCampo(QLineEdit *campo, Comprobacion comprobacion)
{
    if (!campo || campo->text().isEmpty())
        return true;
    const ResultadoComprobacion r = comprobarTexto(comprobacion, campo->text());
    if (!r.valido)
        return rechazar(campo, r.mensaje);
    if (r.texto != campo->text())
        campo->setText(r.texto);
    return true;
}

bool ComprobarCampo(QLineEdit *campo, const std::function<bool(QString &, QString &)> &comprobar)
{
    if (!campo || campo->text().isEmpty())
        return true;
    QString texto = campo->text();
    QString mensaje;
    if (!comprobar(texto, mensaje))
        return rechazar(campo, mensaje);
    if (texto != campo->text())
        campo->setText(texto);
    return true;
}

void InstalarComprobacion(TPBEditEx *campo, Comprobacion comprobacion)
{
    QObject::connect(campo, &TPBEditEx::salida, campo,
                     [campo, comprobacion] { ComprobarCampo(campo, comprobacion); });
}

bool teclaPermitida(FiltroTeclas filtro, QChar tecla)
{
    if (tecla == u'\b' || esDigito(tecla))
        return true;
    return filtro == FiltroTeclas::Fecha && (tecla == u'-' || tecla == u'/');
}

void InstalarFiltroTeclas(QWidget *campo, FiltroTeclas filtro)
{
    campo->installEventFilter(new FiltroDeTeclas(filtro, campo));
}

void LimitarLineas(TMemoEx *memo, int limite)
{
    if (!memo || limite <= 0)
        return;
    const int corte = posicionTrasLineas(memo, limite);
    if (corte >= 0 && lineasVisibles(memo).size() > limite) {
        QTextCursor cursor(memo->document());
        cursor.setPosition(corte);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    memo->SetAceptaRetornos(lineasVisibles(memo).size() < limite);
}

void InstalarLimiteLineas(TMemoEx *memo, int limite)
{
    const int tope = limite > 0 ? limite : plantilla::lineasMemo(memo->objectName());
    if (tope <= 0)
        return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                     [memo, tope] { LimitarLineas(memo, tope); });
    LimitarLineas(memo, tope);
}

bool IrAPaginaAnterior(TFrame_base *pagina)
{
    return irAPagina(pagina, -1);
}

bool IrAPaginaSiguiente(TFrame_base *pagina)
{
    return irAPagina(pagina, 1);
}

void InstalarRueda(QScrollArea *caja, TFrame_base *pagina)
{
    caja->viewport()->installEventFilter(new FiltroRueda(caja, pagina));
}

namespace {

// The width the text of a cell of that column gets: the grid line and a margin of two
// pixels each side (the first column also has its grid line at the left).
int anchoTexto(int anchoColumna)
{
    return anchoColumna - 6;
}

} // namespace

QStringList LineasCeldaTabla(const QString &texto, int anchoColumna, const QFont &fuente)
{
    return PartirAlAncho(LineasEnvueltas(texto, int(anchoColumna / 7.2) + 1), fuente,
                         anchoTexto(anchoColumna));
}

int LineasFila(const QTableWidget *tabla, int fila)
{
    const auto *delegado = qobject_cast<const DelegadoTablaPagina *>(tabla->itemDelegate());
    QFont fuente = tabla->font();
    if (delegado)
        fuente = delegado->FuenteMedida(fuente, fila == 0);
    int lineas = 1;
    for (int c = 0; c < tabla->columnCount(); ++c) {
        // A column the table does not show (the causes' codes) draws no line.
        if (tabla->columnWidth(c) <= 0 || tabla->isColumnHidden(c))
            continue;
        lineas = std::max(
            lineas, int(LineasCeldaTabla(textoCelda(tabla, fila, c), tabla->columnWidth(c), fuente)
                            .size()));
    }
    return lineas;
}

void AjustarFilas(QTableWidget *tabla)
{
    tabla->setWordWrap(true);
    for (int f = 0; f < tabla->rowCount(); ++f)
        tabla->setRowHeight(f, kAltoLineaRejilla * LineasFila(tabla, f));
    QPalette paleta = tabla->palette();
    paleta.setColor(QPalette::Text, Qt::black);
    tabla->setPalette(paleta);
}

DelegadoTablaPagina::DelegadoTablaPagina(bool datosCourier, bool resaltarSeleccion, QObject *parent)
    : QStyledItemDelegate(parent), m_datosCourier(datosCourier),
      m_resaltarSeleccion(resaltarSeleccion)
{
}

void DelegadoTablaPagina::paint(QPainter *pintor, const QStyleOptionViewItem &opcion,
                                const QModelIndex &indice) const
{
    const bool titulo = indice.row() == 0;
    pintor->save();
    pintor->fillRect(opcion.rect, Qt::black);
    const QRect dentro = opcion.rect.adjusted(indice.column() == 0 ? 1 : 0, titulo ? 1 : 0, -1, -1);
    const bool resaltada =
        !titulo && m_resaltarSeleccion && (opcion.state & QStyle::State_Selected);
    const QFont fuente = Fuente(opcion.font, titulo, resaltada);
    QColor fondo = Qt::white;
    QColor tinta = Qt::black;
    if (titulo) {
        fondo = opcion.palette.color(QPalette::Active, QPalette::Highlight);
        tinta = Qt::white;
    } else if (resaltada) {
        fondo = colorFoco();
    }
    pintor->fillRect(dentro, fondo);
    // The lines the row was measured for, at the width of the column they were counted at.
    const auto *vista = qobject_cast<const QTableView *>(opcion.widget);
    const int ancho = vista ? vista->columnWidth(indice.column()) : opcion.rect.width();
    const QRect area = dentro.adjusted(2, 1, -2, 0);
    if (area.width() > 0 && area.height() > 0) {
        // A line too long even for the smallest font stays within its own cell.
        pintor->setClipRect(dentro, Qt::IntersectClip);
        PintarCelda(
            pintor,
            DisponerLineas(LineasCeldaTabla(indice.data().toString(), ancho,
                                            FuenteMedida(opcion.font, titulo)),
                           area, fuente,
                           titulo ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignTop),
            tinta);
    }
    pintor->restore();
}

QFont DelegadoTablaPagina::Fuente(const QFont &base, bool titulo, bool seleccionada) const
{
    QFont fuente = base;
    if (titulo) {
        fuente.setFamily(QStringLiteral("Tahoma"));
        fuente.setBold(true);
        return fuente;
    }
    if (m_datosCourier)
        fuente.setFamily(QStringLiteral("Courier New"));
    if (m_resaltarSeleccion && seleccionada)
        fuente.setBold(true);
    return fuente;
}

QFont DelegadoTablaPagina::FuenteMedida(const QFont &base, bool titulo) const
{
    return Fuente(base, titulo, true);
}

void PrepararTablaPagina(QTableWidget *tabla, bool datosCourier, bool resaltarSeleccion)
{
    tabla->setItemDelegate(new DelegadoTablaPagina(datosCourier, resaltarSeleccion, tabla));
    // The delegate draws the grid lines itself; the view's own would take a pixel of every
    // row's 18 and draw a second line.
    tabla->setShowGrid(false);
    // The model goes with the table and reports itself emptied on its way out, when what is
    // left of the table is no longer a table: asked through QObject, it says so.
    const auto ajustar = [objeto = static_cast<QObject *>(tabla)] {
        if (auto *viva = qobject_cast<QTableWidget *>(objeto))
            AjustarFilas(viva);
    };
    QAbstractItemModel *modelo = tabla->model();
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, tabla, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, tabla, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, tabla, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::columnsInserted, tabla, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::columnsRemoved, tabla, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, tabla, ajustar);
    QObject::connect(tabla->horizontalHeader(), &QHeaderView::sectionResized, tabla, ajustar);
    AjustarFilas(tabla);
}

} // namespace qlm
