// The transfer dialog.
#include "finance/ui/TransferenciaForm.h"

#include "finance/Transferencia.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace financeui {

// Builds a modal dialog that collects two accounts, a date and a value, and leaves the decisions
// about the transfer to a logic object it holds by reference. readState copies the widgets into
// the logic and applyState copies the logic back, including which field gets the focus. User
// actions run the logic inside executaHandler, and the dialog closes as accepted when
// btnTransferirClick returns true. executa owns both objects on the stack for the length of the
// modal call.
TransferenciaForm::TransferenciaForm(finance::TfrmTransferencia &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmTransferencia"));
    setWindowTitle(finance::TfrmTransferencia::caption());
    m_origens = std::make_unique<ui::DataSource>(m_logica.qryOrigem);
    m_destinos = std::make_unique<ui::DataSource>(m_logica.qryDestino);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(16, 12, 16, 12);
    const auto conta = [&](const char *nome, ui::DataSource &lista) {
        auto *c = new ui::LookupCombo(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        c->setMinimumWidth(300);
        return c;
    };
    cbOrigem = conta("cbOrigem", *m_origens);
    cbDestino = conta("cbDestino", *m_destinos);
    edtData = new ui::Edit(this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtValor = new ui::Edit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    // Sends the field's key presses through eventFilter before the field itself sees them.
    edtValor->installEventFilter(this);
    campos->addRow(QStringLiteral("Conta de Origem"), cbOrigem);
    campos->addRow(QStringLiteral("Conta de Destino"), cbDestino);
    campos->addRow(QStringLiteral("Data de Emissão"), edtData);
    campos->addRow(QStringLiteral("Valor"), edtValor);
    raiz->addLayout(campos);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    btnTransferir = new QPushButton(QStringLiteral("F2 | Transferir"), this);
    btnTransferir->setObjectName(QStringLiteral("btnTransferir"));
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch();
    botoes->addWidget(btnTransferir);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    setMinimumWidth(480);

    connect(cbOrigem, &QComboBox::activated, this, [this] {
        // m_aplicando is true while applyState fills the combos, so a value set by the logic is
        // not reported back to it as a choice of the user.
        if (!m_aplicando) {
            const int conta = cbOrigem->fieldValue().toInt();
            executaHandler([this, conta] { m_logica.OrigemChange(conta); });
        }
    });
    const auto transfere = [this] {
        // It starts false, so the dialog stays open with its fields intact unless
        // btnTransferirClick returns true.
        bool fecha = false;
        executaHandler([&] { fecha = m_logica.btnTransferirClick(); });
        if (fecha)
            accept();
    };
    connect(btnTransferir, &QPushButton::clicked, this, transfere);
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    bindKey(Qt::Key_F2, transfere);
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

TransferenciaForm::~TransferenciaForm() = default;

void TransferenciaForm::executa(core::TDados &dados, ui::Telas &telas)
{
    // Declared before the form so that it is destroyed after it; the form keeps a reference to
    // this object.
    finance::TfrmTransferencia logica(dados);
    TransferenciaForm form(logica, telas.dono());
    telas.modal(form);
}

void TransferenciaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    executaHandler([this] { m_logica.FormShow(); });
}

bool TransferenciaForm::eventFilter(QObject *obj, QEvent *event)
{
    // In "Valor" only digits and the comma are typed.
    if (obj == edtValor && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as the arrows, and control characters such as backspace pass
        // through, so editing still works. Returning true swallows the key: a typed letter that
        // aceitaTecla refuses does not reach the field.
        if (!t.isEmpty() && t.at(0).isPrint() && !finance::TfrmTransferencia::aceitaTecla(t.at(0)))
            return true;
    }
    return ui::Form::eventFilter(obj, event);
}

void TransferenciaForm::readState()
{
    // A combo without a selection gives a null variant, which toInt turns into 0; applyState makes
    // the reverse conversion.
    m_logica.cbOrigem = cbOrigem->fieldValue().toInt();
    m_logica.cbDestino = cbDestino->fieldValue().toInt();
    m_logica.edtData = edtData->text();
    m_logica.edtValor = edtValor->text();
}

void TransferenciaForm::applyState()
{
    m_aplicando = true;
    // A code of 0 or less means no account: 7 selects account 7, while 0 clears the combo instead
    // of looking for an account numbered 0.
    cbOrigem->setFieldValue(m_logica.cbOrigem > 0 ? QVariant(m_logica.cbOrigem) : QVariant());
    cbDestino->setFieldValue(m_logica.cbDestino > 0 ? QVariant(m_logica.cbDestino) : QVariant());
    edtData->setText(m_logica.edtData);
    edtValor->setText(m_logica.edtValor);
    btnTransferir->setEnabled(m_logica.btnTransferirHabilitado);
    if (m_logica.foco == QLatin1String("cbOrigem"))
        cbOrigem->setFocus();
    else if (m_logica.foco == QLatin1String("cbDestino"))
        cbDestino->setFocus();
    else if (m_logica.foco == QLatin1String("edtValor"))
        edtValor->setFocus();
    else if (m_logica.foco == QLatin1String("edtData"))
        edtData->setFocus();
    // The focus request serves once; if it stayed, the next applyState would pull the cursor back
    // to the same field.
    m_logica.foco.clear();
    m_aplicando = false;
}

} // namespace financeui
