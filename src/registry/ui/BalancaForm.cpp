// The scale load-file window: reads its controls into the logic and shows its progress.
#include "registry/ui/BalancaForm.h"

#include "registry/Balanca.h"

#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

// Lets the user pick a scale model and a folder, then has the logic generate the files while the
// window shows progress. The controls start from the logic's values and are read back only in
// gera, just before btnGerarClick. Progress comes the other way, through the repinta callback
// installed here, which copies the logic's status and counters to the label and bar.
BalancaForm::BalancaForm(registry::TfrmBalanca &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmBalanca"));
    setWindowTitle(QStringLiteral("Configurações de Balança"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Modelo"), this));
    cbxModelo = new QComboBox(this);
    cbxModelo->setObjectName(QStringLiteral("cbxModelo"));
    cbxModelo->addItems(registry::TfrmBalanca::modelos());
    // Set after the items are added, since an empty combo box has no such index to select.
    cbxModelo->setCurrentIndex(logica.cbxModelo);
    layout->addWidget(cbxModelo);
    layout->addWidget(new QLabel(QStringLiteral("Diretório onde serão gerados os arquivos"), this));
    auto *linhaPasta = new QHBoxLayout;
    edtDiretorio = new QLineEdit(logica.edtDiretorio, this);
    edtDiretorio->setObjectName(QStringLiteral("edtDiretorio"));
    btnDiretorio = new QPushButton(QStringLiteral("..."), this);
    linhaPasta->addWidget(edtDiretorio);
    linhaPasta->addWidget(btnDiretorio);
    layout->addLayout(linhaPasta);
    lblStatus = new QLabel(this);
    layout->addWidget(lblStatus);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    layout->addWidget(new QLabel(QStringLiteral("* Só serão gerados os produtos com código balança preenchido no cadastro de produtos."), this));
    auto *botoes = new QHBoxLayout;
    btnGerar = new QPushButton(QStringLiteral("Gerar Arquivo"), this);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    botoes->addStretch();
    botoes->addWidget(btnGerar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnDiretorio, &QPushButton::clicked, this, [this] { escolheDiretorio(); });
    connect(btnGerar, &QPushButton::clicked, this, [this] { gera(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // The callback captures this window, so the logic must not call it once the window is gone.
    m_logica.repinta = [this] {
        lblStatus->setText(m_logica.status);
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // maximum still at 100, a progress of 250 out of 500 would not show.
        ProgressBar1->setMaximum(m_logica.progressoMaximo);
        ProgressBar1->setValue(m_logica.progresso);
        // Lets the window repaint during the work, while holding back clicks and keys so that a
        // second generation cannot be started from inside the first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void BalancaForm::escolheDiretorio()
{
    const QString pasta =
        ui::dialogs().chooseFolder(QStringLiteral("Selecione o diretório onde serão gerados os arquivos:"), edtDiretorio->text());
    // An empty result leaves the folder already typed in place.
    if (!pasta.isEmpty())
        edtDiretorio->setText(pasta);
}

void BalancaForm::gera()
{
    m_logica.cbxModelo = cbxModelo->currentIndex();
    m_logica.edtDiretorio = edtDiretorio->text();
    m_logica.btnGerarClick();
}

void BalancaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Outlives the form, which refers to it.
    registry::TfrmBalanca logica(dados);
    BalancaForm form(logica, telas.dono());
    telas.modal(form);
}

} // namespace registryui
