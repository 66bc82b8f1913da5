// The e-mail dialog and the WhatsApp number prompt over their logic: the slots read the
// controls, call one handler and show its result.
#include "core/ui/EmailForm.h"

#include "core/FrmEmail.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Visual.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace core;

namespace coreui {

// Puts two dialogs over e-mail and number entry. In the e-mail dialog the logic object holds the
// data: showing the window copies its fields into the controls, and sending copies them back
// before the logic's send handler runs. Attachments are changed only in the logic and then
// redrawn. While a send runs, the logic reports progress and enables or disables the send button
// through two callbacks set in the constructor. The number prompt has no logic object and returns
// what its masked edit holds.
EmailForm::EmailForm(TFrmEmail &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(QStringLiteral("Enviar Email"));
    edtEmail = new ui::Edit(this);
    EdtAssunto = new ui::Edit(this);
    edtMensagem = new ui::Edit(this);
    LstAnexo = new QListWidget(this);
    btnAdicionar = new QPushButton(QStringLiteral("Adicionar Anexo"), this);
    BtnExcluir = new QPushButton(QStringLiteral("Excluir Anexo"), this);
    btnEmail = new QPushButton(QStringLiteral("F5| Enviar"), this);
    btnFechar = new QPushButton(QStringLiteral("Esc | Fechar"), this);
    barra = new QProgressBar(this);
    // QProgressBar ignores a value outside its range, so the positions the logic passes to
    // aoProgredir must stay within 0 to 11 to move the bar.
    barra->setRange(0, 11);
    barra->setValue(0);
    lblStatus = new QLabel(this);

    auto *campos = new QFormLayout;
    campos->setContentsMargins(16, 14, 16, 6);
    campos->addRow(QStringLiteral("Email:"), edtEmail);
    campos->addRow(QStringLiteral("Assunto:"), EdtAssunto);
    campos->addRow(QStringLiteral("Mensagem:"), edtMensagem);
    campos->addRow(QStringLiteral("Anexo:"), LstAnexo);
    auto *anexos = new QHBoxLayout;
    anexos->addStretch();
    anexos->addWidget(btnAdicionar);
    anexos->addWidget(BtnExcluir);
    campos->addRow(anexos);
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 6, 16, 14);
    botoes->addWidget(lblStatus, 1);
    botoes->addWidget(btnEmail);
    botoes->addWidget(btnFechar);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(windowTitle(), this));
    raiz->addLayout(campos);
    raiz->addWidget(barra);
    raiz->addLayout(botoes);
    setMinimumWidth(520);

    m_logica.aoProgredir = [this](int posicao, const QString &titulo, const QString &status) {
        barra->setValue(posicao);
        setWindowTitle(titulo);
        lblStatus->setText(status);
        // The send runs on this thread: let the window paint its progress.
        QApplication::processEvents();
    };
    m_logica.aoHabilitarEnvio = [this](bool h) { btnEmail->setEnabled(h); };
    connect(btnEmail, &QPushButton::clicked, this, [this] { ui::trata([this] { enviar(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { ui::trata([this] { adicionar(); }); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { ui::trata([this] { excluir(); }); });
    bindKey(Qt::Key_F5, [this] { ui::trata([this] { enviar(); }); });
    bindKey(Qt::Key_Escape, [this] { reject(); });
}

// FormShow has to run before the copies, so that whatever it sets in the logic's fields reaches
// the edits. Each show overwrites the text in the controls with the logic's values.
void EmailForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    m_logica.FormShow();
    edtEmail->setText(m_logica.edtEmail);
    EdtAssunto->setText(m_logica.EdtAssunto);
    edtMensagem->setText(m_logica.edtMensagem);
    mostraAnexos();
}

// Attachments are not read back here: the logic's LstAnexo is the master list and the widget only
// mirrors it.
void EmailForm::leControles()
{
    m_logica.edtEmail = edtEmail->text();
    m_logica.EdtAssunto = EdtAssunto->text();
    m_logica.edtMensagem = edtMensagem->text();
}

// Rebuilds the whole list in the logic's order, so a row number in the widget is also the index in
// the logic's list. excluir depends on that match.
void EmailForm::mostraAnexos()
{
    LstAnexo->clear();
    LstAnexo->addItems(m_logica.LstAnexo);
}

// The controls must be read first, since btnEmailClick works on the logic's fields and not on the
// edits. A true result closes the dialog as accepted; a false one keeps it open with the typed
// text in place.
void EmailForm::enviar()
{
    leControles();
    if (m_logica.btnEmailClick()) {
        accept();
        return;
    }
    // After a failed send the logic names the field to return to; Nenhum leaves the focus where it
    // is.
    switch (m_logica.focoPendente()) {
    case TFrmEmail::Campo::Email: edtEmail->setFocus(); break;
    case TFrmEmail::Campo::Assunto: EdtAssunto->setFocus(); break;
    case TFrmEmail::Campo::Mensagem: edtMensagem->setFocus(); break;
    case TFrmEmail::Campo::Nenhum: break;
    }
}

void EmailForm::adicionar()
{
    m_logica.adicionaAnexo(ui::dialogs().openFile(QStringLiteral("Anexo"), QStringLiteral("Todos|*.*"), base::programFolder()));
    mostraAnexos();
}

// currentRow() is -1 when no row is current, and that value goes to the logic as it is.
void EmailForm::excluir()
{
    m_logica.BtnExcluirClick(LstAnexo->currentRow());
    mostraAnexos();
}

void EmailForm::executa(TFrmEmail &logica, ui::Telas &telas)
{
    EmailForm form(logica, telas.dono());
    telas.modal(form);
}

EnvioWhatsAppForm::EnvioWhatsAppForm(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEnvioWhatsApp"));
    setWindowTitle(QStringLiteral("Envio WhatsApp"));
    // No title-bar buttons: the number is asked for, not offered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edtNumero = new ui::Edit(this);
    // The 0 in the second part of the mask keeps the literals out of the stored value: "(99) 9
    // 9999-9999" on screen is read as 99999999999, eleven digits.
    edtNumero->setEditMask(QStringLiteral("(99) 9 9999-9999;0;_"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 14, 16, 14);
    raiz->addWidget(new QLabel(QStringLiteral("Digite o Número para envio."), this));
    raiz->addWidget(new QLabel(QStringLiteral("Exemplo (99) 9 9999-9999"), this));
    raiz->addWidget(edtNumero);
    raiz->addWidget(btnConfirmar);
    // Enter must not act as Tab in this edit, because the two key bindings below use it to
    // confirm.
    setEnterAsTab(edtNumero, false);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { accept(); });
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // bound.
    bindKey(Qt::Key_Return, [this] { accept(); });
    bindKey(Qt::Key_Enter, [this] { accept(); });
}

QString EnvioWhatsAppForm::numero() const
{
    return edtNumero->fieldValue().toString();
}

// The form lives on the stack until the return, so its edit can still be read after the modal loop
// ends. The length is not checked here: a caller can get fewer than eleven digits.
QString EnvioWhatsAppForm::executa(ui::Telas &telas)
{
    EnvioWhatsAppForm form(telas.dono());
    telas.modal(form);
    return form.numero();
}

} // namespace coreui
