#pragma once

#include "pdfform/InfoImagenPDF.h"
#include "pdfform/TablaNombres.h"

#include <QString>

#include <map>
#include <memory>
#include <set>

class QImage;

namespace qlm::pdf {

class TDiccionario;

// A PDF document held in memory: its numbered objects, which it owns, and the name table of
// its form fields, whose records point into those objects. Reading and writing whole files is
// not done here; callers build or hand over the objects.
class TDocumentoPDF
{
public:
    TDocumentoPDF() = default;
    TDocumentoPDF(const TDocumentoPDF &) = delete;
    TDocumentoPDF &operator=(const TDocumentoPDF &) = delete;

    // Numbered (indirect) objects. Replacing an object that already has the number empties
    // the field table, whose records could point into it: index the fields again afterwards.
    int AnadirObjeto(std::unique_ptr<TObjetoPDF> objeto);
    TObjetoPDF *PonerObjeto(int numero, std::unique_ptr<TObjetoPDF> objeto);
    TObjetoPDF *Objeto(int numero) const;
    // Follows references to the object they name; null for a reference to nothing.
    TObjetoPDF *Resolver(TObjetoPDF *objeto) const;
    TObjetoPDF *Valor(const TDiccionario &diccionario, QByteArrayView clave) const;
    TDiccionario *Diccionario(const TDiccionario &diccionario, QByteArrayView clave) const;

    // Builds the field table from the interactive form dictionary (its "Fields" tree):
    // full names from the partial names, field type and flags inherited from the parents,
    // kids without a partial name taken as the field's widgets.
    void IndexarCampos(TObjetoPDF *formulario);
    TCampoPDF *Campo(QStringView nombre) const { return m_campos.Buscar(nombre); }
    const TTablaNombres &Campos() const { return m_campos; }

    void EscribirCampo(QStringView nombre, QStringView valor);
    void OcultarCampo(QStringView nombre);
    void MostrarCampo(QStringView nombre);
    void AjustarProporcion(QStringView nombre, double proporcion);
    // Raises "Imagen <name> no existe." when the button shows no image XObject.
    void InsertarImagen(const QImage &imagen, QStringView nombre, double calidad);
    // Raises "Campo no encontrado." for an unknown field.
    QString LeerCampo(QStringView nombre) const;

private:
    void Visibilidad(QStringView nombre, bool oculto);
    void IndexarNodo(TObjetoPDF *nodo, const QString &prefijo, QByteArray tipo, qint64 flags,
                     std::set<const TDiccionario *> &vistos);
    bool BuscarImagen(const TCampoPDF &campo, TInfoImagenPDF &info) const;
    QByteArray NombreDeOpcion(const TDiccionario &campo, QStringView valor) const;

    std::map<int, std::unique_ptr<TObjetoPDF>> m_objetos;
    TTablaNombres m_campos;
};

// The picture as a baseline JPEG with three colour components; quality 0 to 100.
QByteArray CodificarJPEG(const QImage &imagen, int calidad);

} // namespace qlm::pdf
