// The deposit-account window.
#include "checkout/ui/ContaDepositoForm.h"

#include "checkout/ContaDeposito.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

// Asks for the account of a deposit and hands the choice to TFrmContaDeposito, which decides
// whether the window may close. The combo lists the logic's qryContas; concluding copies the
// chosen code into the logic and accepts the dialog if btnConcluirClick agrees, while cancelling
// informs the logic and rejects. The function keys click the same buttons, so both ways run the
// same code. The logic is held by reference and must outlive the window.
ContaDepositoForm::ContaDepositoForm(checkout::TFrmContaDeposito &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmContaDeposito"));
    setWindowTitle(checkout::TFrmContaDeposito::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryContas);
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(checkout::TFrmContaDeposito::caption(), this));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 12, 16, 12);
    corpo->addWidget(new QLabel(QStringLiteral("Conta de Destino:"), this));
    cbConta = new ui::LookupCombo(this);
    cbConta->setObjectName(QStringLiteral("cbConta"));
    cbConta->setListSource(m_modelo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    // Opens with no account chosen, so the user has to pick one.
    cbConta->setFieldValue(QVariant());
    corpo->addWidget(cbConta);
    raiz->addLayout(corpo);
    btnConcluir = new QPushButton(QStringLiteral("F4|Concluir"), this);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    btnCancelar = new QPushButton(QStringLiteral("F5|Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(btnConcluir);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);
    setMinimumWidth(380);

    connect(btnConcluir, &QPushButton::clicked, this, [this] {
        // Starts false and changes just when btnConcluirClick returns; if that call raises an
        // error, the window stays open with the choice intact.
        bool fecha = false;
        ui::trata([&] {
            m_logica.cbConta = cbConta->fieldValue();
            fecha = m_logica.btnConcluirClick();
        });
        if (fecha)
            accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        m_logica.btnCancelarClick();
        reject();
    });
    bindKey(Qt::Key_F4, [this] { btnConcluir->click(); });
    bindKey(Qt::Key_F5, [this] { btnCancelar->click(); });
    // Enter takes the user to the account.
    bindKey(Qt::Key_Return, [this] { cbConta->setFocus(); });
    bindKey(Qt::Key_Enter, [this] { cbConta->setFocus(); });
}

// Defined here because unique_ptr needs the complete ui::DataSource to delete it.
ContaDepositoForm::~ContaDepositoForm() = default;

void ContaDepositoForm::closeEvent(QCloseEvent *event)
{
    // Only the two buttons close the window.
    if (m_logica.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace checkoutui
