#pragma once

#include <memory>

class QTranslator;

namespace qlm {

// Qt's own texts (the buttons of message boxes, the file dialogs, Qt's error texts) in the
// family's language while the object lives, from the catalogues that Qt installs beside
// itself. Qt has no Valencian catalogue: the Catalan one serves. A catalogue that is not
// installed leaves Qt's English texts.
//
// Each program keeps one for as long as it runs; a library's window inside a host keeps its
// own while it is open, which goes before the host's and gives way to it again on closing.
class TraduccionQt
{
public:
    TraduccionQt();
    explicit TraduccionQt(bool valenciano);
    ~TraduccionQt();
    TraduccionQt(const TraduccionQt &) = delete;
    TraduccionQt &operator=(const TraduccionQt &) = delete;

    // Puts the other language in force; false when its catalogue cannot be loaded.
    bool Cambiar(bool valenciano);
    bool Cargada() const { return m_traductor != nullptr; }

private:
    void Quitar();

    std::unique_ptr<QTranslator> m_traductor;
};

} // namespace qlm
