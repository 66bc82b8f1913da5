// The SPED Contribuições window: the shared controls and "Número do Recibo".
#include "bookkeeping/ui/SpedSPForm.h"

#include "bookkeeping/geracao/SpedSP.h"

#include "core/Dados.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bookkeepingui {

// The base class supplies campos(), cxGerar and cxSair; this constructor only adds its own row and
// places them.
SpedSPForm::SpedSPForm(bookkeeping::TFrmSpedSP &logica, QWidget *parent) : GeracaoSpedForm(logica, parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmSpedSP"));
    setWindowTitle(QStringLiteral("SPED Contribuições"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(41);
    campos()->addRow(QStringLiteral("Número do Recibo"), Edit1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGerar);
    botoes->addWidget(cxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(campos());
    raiz->addStretch();
    raiz->addLayout(botoes);
    resize(560, 300);
    m_logica.FormCreate();
    // Edit1 has to exist by now, since mostraProprios writes to it.
    mostra();
}

void SpedSPForm::showEvent(QShowEvent *event)
{
    GeracaoSpedForm::showEvent(event);
    m_logica.FormShow();
}

void SpedSPForm::mostraProprios() { Edit1->setText(m_logica.Edit1); }

// The receipt number goes over exactly as typed, with no trimming.
void SpedSPForm::leProprios() { m_logica.Edit1 = Edit1->text(); }

void SpedSPForm::aposGerar()
{
    // The logic asks for focus through focoRecibo, as it has no access to the widgets.
    if (m_logica.focoRecibo)
        Edit1->setFocus();
}

void SpedSPForm::executa(core::TDados &dados, bookkeeping::TDadosSped &sped, ui::Telas &telas)
{
    dados.CriaPastas();
    // The form keeps a reference to logica, so logica is declared first and destroyed last. Both
    // are locals, so they last only while the modal call runs.
    bookkeeping::TFrmSpedSP logica(dados.Conexao, dados.sessao(), sped);
    SpedSPForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace bookkeepingui
