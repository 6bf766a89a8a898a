#pragma once

#include <QWidget>

class QLabel;

namespace qlm {

class TNivelAccion;

// The borderless progress window shown during long loops of a report window.
class TFbarra : public QWidget
{
    Q_OBJECT
public:
    explicit TFbarra(QWidget *parent = nullptr);

    TNivelAccion *NivelAccion1() const { return m_nivel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_imagen;
    TNivelAccion *m_nivel;
};

} // namespace qlm
