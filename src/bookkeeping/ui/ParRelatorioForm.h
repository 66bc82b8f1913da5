// The window of every report-parameter form: its lookups, option lists, typed values, the period
// and the buttons "F4 | Imprimir" and "Esc | Sair", laid out from what the form's logic declares.
#pragma once

#include "platform/ui/Form.h"

#include <vector>

namespace bookkeeping {
class TParRelatorio;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bookkeepingui {

class ParRelatorioForm : public ui::Form {
    Q_OBJECT
public:
    explicit ParRelatorioForm(bookkeeping::TParRelatorio &logica, QWidget *parent = nullptr);
    bookkeeping::TParRelatorio &logica() const { return m_logica; }

    QCheckBox *chkPeriodo;
    QDateEdit *MaskInicio, *MaskFim;
    QPushButton *btnImprimir, *btnSair;

    // The widget of a choice by its component name ("cbEmpresa"); null when there is none.
    QComboBox *combo(const QString &nome) const;
    QLineEdit *edit(const QString &nome) const;

    // F4: the choices into the logic, then its run.
    void imprime();
    // The logic's values into the widgets.
    void mostra();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recolhe();
    void encheLookups();
    void encheOpcoes();

    bookkeeping::TParRelatorio &m_logica;
    std::vector<QComboBox *> m_lookups, m_opcoes;
    std::vector<QLineEdit *> m_campos;
    bool m_mostrando = false;
    bool m_ativado = false;
};

} // namespace bookkeepingui
