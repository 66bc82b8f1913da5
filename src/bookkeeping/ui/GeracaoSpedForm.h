// The controls both SPED generation windows share (company, accountant, period, file, kind,
// "Sem Movimento", F2 and Esc) bound to the shared logic, and the wait window of its steps.
#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace bookkeeping {
class GeracaoSped;
}

namespace bookkeepingui {

class EsperaSpedForm;

class GeracaoSpedForm : public ui::Form {
    Q_OBJECT
public:
    QComboBox *cbEmpresa;
    QComboBox *cbContador;
    QDateEdit *dtIni;
    QDateEdit *dtFim;
    QLineEdit *edArq;
    QComboBox *CbTipo;
    QCheckBox *ckSemMovimento;
    QPushButton *cxGerar;
    QPushButton *cxSair;

    // The wait window of the running step, null between steps.
    EsperaSpedForm *espera() const { return m_espera; }

protected:
    GeracaoSpedForm(bookkeeping::GeracaoSped &logica, QWidget *parent);

    // The fields of the "Dados SPED" part, in order; subclasses add theirs after.
    QFormLayout *campos() const { return m_campos; }
    // Logic -> controls and controls -> logic for the subclass's own controls.
    virtual void mostraProprios() {}
    virtual void leProprios() {}
    // What the click needs beyond the shared part (the focus after a refused receipt).
    virtual void aposGerar() {}

    void mostra();
    void le();
    void cxGerarClick();

private:
    bookkeeping::GeracaoSped &m_logica;
    QFormLayout *m_campos;
    EsperaSpedForm *m_espera = nullptr;
};

} // namespace bookkeepingui
