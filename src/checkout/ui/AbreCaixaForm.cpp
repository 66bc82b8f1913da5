// The cash-register opening window.
#include "checkout/ui/AbreCaixaForm.h"

#include "checkout/AbreCaixa.h"

#include "sale/PDV.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

// Puts a dialog over a TfrmAbreCaixa held by reference: the combo and the edit are loaded from it
// at construction and copied back when the open button is clicked, and ConfirmaAbertura then
// decides whether the dialog is accepted. executa builds the logic and the window and runs the
// window modally, and instala registers executa as the sale screen's abreCaixa callback.
// FormCreate has to come before the window's constructor, which already reads qryCaixa and both
// field values.
AbreCaixaForm::AbreCaixaForm(checkout::TfrmAbreCaixa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmAbreCaixa"));
    setWindowTitle(checkout::TfrmAbreCaixa::caption());
    m_fonte = std::make_unique<ui::DataSource>(m_logica.qryCaixa);
    m_modelo = new ui::DatasetModel(*m_fonte, this);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(checkout::TfrmAbreCaixa::caption(), this));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(16, 12, 16, 12);
    cbCaixa = new ui::LookupCombo(this);
    cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
    cbCaixa->setListSource(m_modelo, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    cbCaixa->setFieldValue(m_logica.cbCaixa);
    campos->addRow(QStringLiteral("Caixa"), cbCaixa);
    edtValor = new QLineEdit(m_logica.edtValor, this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->installEventFilter(this);
    campos->addRow(QStringLiteral("Valor"), edtValor);
    raiz->addLayout(campos);

    btnAbrir = new QPushButton(QStringLiteral("F10 | Abrir"), this);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnSair = new QPushButton(QStringLiteral("Esc | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(btnAbrir);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    setMinimumWidth(380);

    // abriu starts false and is set by ConfirmaAbertura's result alone, so a call that fails part
    // way leaves the dialog open with its input.
    connect(btnAbrir, &QPushButton::clicked, this, [this] {
        bool abriu = false;
        ui::trata([&] {
            m_logica.cbCaixa = cbCaixa->fieldValue();
            m_logica.edtValor = edtValor->text();
            abriu = m_logica.ConfirmaAbertura();
        });
        // Written back whatever the result, so an amount changed by ConfirmaAbertura shows in the
        // edit if the dialog stays open.
        edtValor->setText(m_logica.edtValor);
        if (abriu)
            accept();
    });
    connect(btnSair, &QPushButton::clicked, this, [this] {
        if (ui::dialogs().question(QStringLiteral("Deseja Sair da Tela?"), QStringLiteral("Confirmação")))
            reject();
    });
    bindKey(Qt::Key_F10, [this] { btnAbrir->click(); });
    bindKey(Qt::Key_Escape, [this] { btnSair->click(); });
}

AbreCaixaForm::~AbreCaixaForm() = default;

void AbreCaixaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    cbCaixa->setFocus();
}

bool AbreCaixaForm::eventFilter(QObject *obj, QEvent *event)
{
    // The float takes digits, the comma and the editing keys only.
    if (obj == edtValor && event->type() == QEvent::KeyPress) {
        // Backspace arrives as the one control character U+0008, which is not printable, and an
        // arrow key arrives with empty text; both pass on to the edit. A printable character
        // refused by edtValorKeyPress is swallowed here.
        const QString texto = static_cast<QKeyEvent *>(event)->text();
        if (texto.size() == 1 && !checkout::TfrmAbreCaixa::edtValorKeyPress(texto.at(0)) && texto.at(0).isPrint())
            return true;
    }
    return ui::Form::eventFilter(obj, event);
}

void AbreCaixaForm::executa(core::TDados &dados, QWidget *parent)
{
    // Declared before janela, which keeps a reference to it: locals are destroyed in reverse
    // order, so the window goes first.
    checkout::TfrmAbreCaixa logica(dados);
    logica.iTipo = 1;
    logica.FormCreate();
    // The callback set by instala passes no parent, so the window active at that moment becomes
    // the owner.
    AbreCaixaForm janela(logica, parent ? parent : QApplication::activeWindow());
    janela.showModal();
}

void AbreCaixaForm::instala()
{
    sale::janelasDaVenda().abreCaixa = [](core::TDados &dados) { executa(dados); };
}

} // namespace checkoutui
