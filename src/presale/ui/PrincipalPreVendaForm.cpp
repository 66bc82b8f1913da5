// The pre-sale main window.
#include "presale/ui/PrincipalPreVendaForm.h"

#include "presale/ConfigPreVenda.h"
#include "presale/PrincipalPreVenda.h"
#include "presale/ui/CadPreVendaForm.h"
#include "presale/ui/JanelasPreVenda.h"
#include "presale/ui/ListaPreVendaForm.h"

#include "platform/ui/Visual.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace presaleui {

// Joins three large buttons and the keys F2, F3 and F4 to the same three methods, each opening
// another window owned by this one. The logic object prepares the label texts, which the form
// copies after calling it, and decides whether the window may close. A one-second timer runs the
// clock from the first show until an accepted close. The logic and the data object are kept by
// reference and must outlive the window.
PrincipalPreVendaForm::PrincipalPreVendaForm(presale::TFrmPrincipalPreVenda &logica, core::TDados &dados, QWidget *parent)
    : ui::Form(parent), m_logica(logica), m_dados(dados)
{
    setObjectName(QStringLiteral("FrmPrincipalPreVenda"));
    setWindowTitle(QStringLiteral("Sistema de Pré-Vendas"));
    // Replaces the whole set of flags: with no maximise hint listed and the fixed-size hint for
    // Windows, the user can minimise or close the window but not resize it there.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(ui::faixaTitulo(QStringLiteral("PRÉ-VENDA"), this));
    lblRelogio = new QLabel(this);
    lblRelogio->setObjectName(QStringLiteral("lblRelogio"));
    lblRelogio->setAlignment(Qt::AlignRight);
    raiz->addWidget(lblRelogio);
    auto *botoes = new QHBoxLayout;
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    btnNova = new QPushButton(ui::buttonCaption(QStringLiteral("F2"), QStringLiteral("Nova Pré-Venda")), this);
    btnConsultar = new QPushButton(ui::buttonCaption(QStringLiteral("F3"), QStringLiteral("Consultar Pré-Venda")), this);
    btnConfiguracoes = new QPushButton(ui::buttonCaption(QStringLiteral("F4"), QStringLiteral("Configurações")), this);
    for (QPushButton *b : {btnNova, btnConsultar, btnConfiguracoes}) {
        b->setFont(grande);
        b->setMinimumSize(220, 140);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes, 1);
    auto *rodape = new QHBoxLayout;
    lblIP = new QLabel(this);
    lblServidor = new QLabel(this);
    rodape->addWidget(lblIP);
    rodape->addStretch();
    rodape->addWidget(lblServidor);
    raiz->addLayout(rodape);
    connect(btnNova, &QPushButton::clicked, this, [this] { IniciaPreVenda(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { ConsultaPreVenda(); });
    connect(btnConfiguracoes, &QPushButton::clicked, this, [this] { Configuracoes(); });
    tmrDataHora = new QTimer(this);
    tmrDataHora->setInterval(1000);
    connect(tmrDataHora, &QTimer::timeout, this, [this] {
        // Stopped during the tick and started again at its end, so a tick that takes long or opens
        // a message cannot be entered twice. The next second counts from the end of the work.
        tmrDataHora->stop();
        m_logica.tmrDataHoraTimer();
        lblRelogio->setText(m_logica.lblRelogio);
        tmrDataHora->start();
    });
    resize(760, 420);
}

void PrincipalPreVendaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Has to come before the labels, which show the values the logic holds after it. The clock is
    // filled here too, since the first tick comes only a second later.
    ui::trata([this] { m_logica.Padroes(); });
    lblIP->setText(m_logica.lblIP);
    lblServidor->setText(m_logica.lblServidor);
    lblRelogio->setText(m_logica.lblRelogio);
    tmrDataHora->start();
}

void PrincipalPreVendaForm::IniciaPreVenda() { CadPreVendaForm::executa(m_dados, 0, 0, this); }

void PrincipalPreVendaForm::ConsultaPreVenda() { ListaPreVendaForm::executa(m_dados, this); }

void PrincipalPreVendaForm::Configuracoes()
{
    ConfigImpPreVendaForm::executa(this);
    // Read after the settings window has returned, so that values saved there take effect without
    // a restart. It also runs when nothing was saved.
    ui::trata([] { presale::LerIni(); });
}

bool PrincipalPreVendaForm::formKeyDown(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            IniciaPreVenda();
            return true;
        case Qt::Key_F3:
            ConsultaPreVenda();
            return true;
        case Qt::Key_F4:
            Configuracoes();
            return true;
        case Qt::Key_Escape:
            // Goes through closeEvent(), so Esc asks the logic just as the title bar's close
            // button does.
            close();
            return true;
        default:
            break;
        }
    }
    return ui::Form::formKeyDown(event);
}

void PrincipalPreVendaForm::closeEvent(QCloseEvent *event)
{
    // A refusal returns before the timer is stopped, so the clock keeps running in the window that
    // stays open.
    if (!m_logica.FormCloseQuery()) {
        event->ignore();
        return;
    }
    tmrDataHora->stop();
    ui::Form::closeEvent(event);
}

} // namespace presaleui
