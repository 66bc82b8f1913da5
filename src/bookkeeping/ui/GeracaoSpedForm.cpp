// The shared part of the SPED generation windows: controls, key map and the wait window.
#include "bookkeeping/ui/GeracaoSpedForm.h"

#include "bookkeeping/geracao/GeracaoSped.h"
#include "bookkeeping/ui/EsperaSpedForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bookkeepingui {

// Ties the shared controls to m_logica by copying in both directions: le writes the controls into
// the logic and mostra writes the logic's state back. The date and generate handlers run le, then
// the logic's method, then mostra, so the logic works on what is on screen and its corrections
// become visible. The constructor also gives the logic two callbacks, one that runs a step inside
// the wait window and one that passes progress on to it. It does not fill the controls itself;
// that waits for the first mostra.
GeracaoSpedForm::GeracaoSpedForm(bookkeeping::GeracaoSped &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cbEmpresa->setEnabled(false); // the logged-in company
    cbContador = new QComboBox(this);
    cbContador->setObjectName(QStringLiteral("cbContador"));
    dtIni = new QDateEdit(this);
    dtFim = new QDateEdit(this);
    for (QDateEdit *d : {dtIni, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    edArq = new QLineEdit(this);
    edArq->setReadOnly(true);
    CbTipo = new QComboBox(this);
    CbTipo->addItems({QStringLiteral("ORIGINAL"), QStringLiteral("SUBSTITUTO")});
    ckSemMovimento = new QCheckBox(QStringLiteral("Sem Movimento"), this);
    cxGerar = new QPushButton(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Gerar")), this);
    cxSair = new QPushButton(ui::buttonCaption(QStringLiteral("ESC"), QStringLiteral("Sair")), this);

    auto *periodo = new QHBoxLayout;
    periodo->addWidget(dtIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(dtFim);
    periodo->addStretch();
    m_campos = new QFormLayout;
    m_campos->addRow(QStringLiteral("Empresa"), cbEmpresa);
    m_campos->addRow(QStringLiteral("Contador"), cbContador);
    m_campos->addRow(QStringLiteral("Período de"), periodo);
    m_campos->addRow(QStringLiteral("Arquivo"), edArq);
    m_campos->addRow(QStringLiteral("Tipo"), CbTipo);
    m_campos->addRow(QString(), ckSemMovimento);

    connect(dtIni, &QDateEdit::editingFinished, this, [this] {
        le();
        m_logica.dtIniExit();
        mostra();
    });
    connect(dtFim, &QDateEdit::editingFinished, this, [this] {
        le();
        m_logica.dtFimExit();
        mostra();
    });
    connect(cxGerar, &QPushButton::clicked, this, &GeracaoSpedForm::cxGerarClick);
    connect(cxSair, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_F2, [this] { cxGerarClick(); });
    bindKey(Qt::Key_Escape, [this] { reject(); });

    // m_espera is set by executa for as long as the work runs, which is how aoProgresso below
    // finds the window. Both callbacks capture this, so they are valid only while the form lives.
    m_logica.Carregar = [this](const QString &texto, const std::function<void()> &trabalho) {
        EsperaSpedForm::executa(texto, trabalho, &m_espera);
    };
    m_logica.aoProgresso = [this](int feitos, int total) {
        // Progress reported outside a step has no window to go to and is dropped.
        if (m_espera)
            m_espera->progresso(feitos, total);
    };
}

void GeracaoSpedForm::mostra()
{
    // Equal counts are taken as an unchanged list, so repeated calls do not rebuild the box.
    if (cbEmpresa->count() != m_logica.empresas.size()) {
        cbEmpresa->clear();
        for (const auto &e : m_logica.empresas)
            cbEmpresa->addItem(e.texto, e.codigo);
    }
    if (cbContador->count() != m_logica.contadores.size()) {
        cbContador->clear();
        for (const auto &c : m_logica.contadores)
            cbContador->addItem(c.texto, c.codigo);
    }
    // A code that is not in the list gives index -1, which leaves the box without a selection.
    cbEmpresa->setCurrentIndex(cbEmpresa->findData(m_logica.cbEmpresa));
    cbContador->setCurrentIndex(cbContador->findData(m_logica.cbContador));
    dtIni->setDate(m_logica.dtIni);
    dtFim->setDate(m_logica.dtFim);
    edArq->setText(m_logica.edArq);
    CbTipo->setCurrentText(m_logica.CbTipo);
    ckSemMovimento->setChecked(m_logica.ckSemMovimento);
    cxGerar->setEnabled(m_logica.cxGerarEnabled);
    mostraProprios();
}

void GeracaoSpedForm::le()
{
    // With nothing selected, currentData would convert to 0; the check keeps the code the logic
    // already has.
    if (cbContador->currentIndex() >= 0)
        m_logica.cbContador = cbContador->currentData().toInt();
    m_logica.dtIni = dtIni->date();
    m_logica.dtFim = dtFim->date();
    m_logica.CbTipo = CbTipo->currentText();
    m_logica.ckSemMovimento = ckSemMovimento->isChecked();
    leProprios();
}

void GeracaoSpedForm::cxGerarClick()
{
    // F2 reaches this method through bindKey as well as through the button, so the disabled state
    // has to be checked here too.
    if (!cxGerar->isEnabled())
        return;
    le();
    // Off while the logic runs; mostra then sets it from cxGerarEnabled, so the logic decides
    // whether another run is possible.
    cxGerar->setEnabled(false);
    m_logica.cxGerarClick();
    mostra();
    aposGerar();
}

} // namespace bookkeepingui
