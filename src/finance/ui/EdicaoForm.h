// The shape the receivable entry and settlement windows share: the title band, a body of
// data-aware controls found by their column names, and the bar "F5 | Salvar" / "ESC | Sair" with
// F5 and Esc bound to the logic's save and leave, either closing the window when it says so.
#pragma once

#include "platform/ui/Form.h"

#include <QMap>

namespace ui {
class DataSource;
class FieldLink;
} // namespace ui
class QFormLayout;
class QPushButton;
class QVBoxLayout;

namespace financeui {

class EdicaoForm : public ui::Form {
    Q_OBJECT
public:
    EdicaoForm(const QString &nome, const QString &titulo, QWidget *parent);

    // The control bound to `campo` (a column name).
    QWidget *controle(const QString &campo) const { return m_controles.value(campo); }
    QPushButton *btnSalvar = nullptr, *btnSair = nullptr;

protected:
    // The logic's F5 and Esc; true closes the window (accepted after a save).
    virtual bool salvar() = 0;
    virtual bool sair() = 0;
    // Adds `controle` as the row `rotulo` of `campos`, bound to `campo` of `fonte`.
    ui::FieldLink *liga(QFormLayout *campos, ui::DataSource &fonte, const char *campo, const char *rotulo, QWidget *controle);
    // Ends the layout with the button bar.
    void fechaLayout(int largura);
    // The bound controls into their fields, and the fields shown again.
    void gravaControles();
    void mostraControles();

    QVBoxLayout *raiz;
    QMap<QString, ui::FieldLink *> m_links;
    QMap<QString, QWidget *> m_controles;
};

} // namespace financeui
