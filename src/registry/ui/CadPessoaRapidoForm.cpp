// The quick customer window over TfrmCadPessoaRapido.
#include "registry/ui/CadPessoaRapidoForm.h"

#include "registry/CadPessoaRapido.h"
#include "registry/ui/Ficha.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace registryui {

// The window keeps only a reference to the logic, so the caller's object has to outlive it. The
// handlers below share one path: grava() moves what was typed into the qryPessoas row, then the
// logic works on that row, and applyState() puts the row back on the screen.
CadPessoaRapidoForm::CadPessoaRapidoForm(registry::TfrmCadPessoaRapido &logica, QWidget *parent)
    : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadPessoaRapido"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente"));
    setEnterAsTab(true);
    m_fonte = std::make_unique<ui::DataSource>(logica.qryPessoas);
    m_fonteCidades = std::make_unique<ui::DataSource>(logica.dados().qryCidade);
    // Ficha is built on *m_fonte, so the source has to exist first. The header declares m_ficha
    // after the sources, which makes it the first of them to be destroyed.
    m_ficha = std::make_unique<Ficha>(*m_fonte);
    m_ficha->setCidades(new ui::DatasetModel(*m_fonteCidades, this));
    auto *campos = new QFormLayout;
    auto *corpo = new QWidget(this);
    corpo->setLayout(campos);
    using T = Ficha::Tipo;
    Ficha &f = *m_ficha;
    f.campo(campos, QStringLiteral("CODIGO"), QStringLiteral("Código"), T::Numero)->setEnabled(false);
    f.campo(campos, QStringLiteral("RAZAO"), QStringLiteral("Nome"), T::Texto, {}, 100);
    auto *apelido = static_cast<ui::Edit *>(f.campo(campos, QStringLiteral("FANTASIA"), QStringLiteral("Apelido"), T::Texto, {}, 50));
    // The handler works on the row and not on the edit, so the nickname is written there before
    // DBEdit22Exit runs.
    connect(apelido, &ui::Edit::editingFinished, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.DBEdit22Exit(); });
    });
    // This label is also the key that formKeyDown passes to controle() to recognise the box.
    // Changing the text here alone would stop F2 from finding it.
    f.campo(campos, QStringLiteral("CEP"), QStringLiteral("F2 | CEP"), T::Texto, {}, 8);
    auto *cep = new QPushButton(QStringLiteral("Pesquisar CEP"), corpo);
    cep->setObjectName(QStringLiteral("btnCEP"));
    connect(cep, &QPushButton::clicked, this, [this] { buscaCep(); });
    campos->addRow(QString(), cep);
    f.campo(campos, QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), T::Texto, {}, 50);
    f.campo(campos, QStringLiteral("NUMERO"), QStringLiteral("Número"), T::Texto, {}, 10);
    f.campo(campos, QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), T::Texto, {}, 50);
    f.campo(campos, QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), T::Texto, {}, 35);
    f.campo(campos, QStringLiteral("CODMUN"), QStringLiteral("Cidade"), T::Numero);
    // CODMUN is bound twice, as a number and as a list; the differing labels keep the two controls
    // apart in controle().
    auto *cidade = static_cast<ui::LookupCombo *>(f.campo(campos, QStringLiteral("CODMUN"), QStringLiteral("Cidade (lista)"), T::Cidade));
    // activated comes from a choice by the user and not from a value set by code, so showing the
    // row does not run the handler again.
    connect(cidade, &QComboBox::activated, this, [this] {
        m_ficha->grava();
        executaHandler([this] { m_logica.DBLookupComboboxEh1Exit(); });
    });
    f.campo(campos, QStringLiteral("UF"), QStringLiteral("UF"), T::Combo,
            {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
             "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    f.campo(campos, QStringLiteral("CELULAR1"), QStringLiteral("Celular"), T::Texto, {}, 14);
    cxGravar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    cxSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    connect(cxGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { reject(); });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cxGravar);
    botoes->addWidget(cxSair);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(corpo);
    raiz->addLayout(botoes);
}

// Defaulted here because Ficha and ui::DataSource are only forward declared in the header, and
// unique_ptr needs the complete types to delete them.
CadPessoaRapidoForm::~CadPessoaRapidoForm() = default;

QWidget *CadPessoaRapidoForm::controle(const QString &rotulo) const
{
    return m_ficha->controle(rotulo);
}

void CadPessoaRapidoForm::executa(core::TDados &dados, int codigo, QWidget *dono)
{
    // The logic is declared before the form and so is destroyed after it, as the form's reference
    // requires.
    registry::TfrmCadPessoaRapido logica(dados);
    logica.abre(codigo);
    CadPessoaRapidoForm form(logica, dono);
    form.showModal();
    // Runs however the window closed. After reject() it is the second call, after a save the
    // first, so cxSairClick has to bear being repeated.
    logica.cxSairClick();
}

void CadPessoaRapidoForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    executaHandler([this] { m_logica.FormShow(); });
}

void CadPessoaRapidoForm::gravar()
{
    m_ficha->grava();
    // Stays false unless cxGravarClick returns true, so a save that does not get that far leaves
    // the window open.
    bool fecha = false;
    executaHandler([this, &fecha] { fecha = m_logica.cxGravarClick(); });
    if (fecha)
        done(QDialog::Accepted);
}

void CadPessoaRapidoForm::buscaCep()
{
    // The postal code is read from the row, and with F2 the focus is still in its box, so the text
    // must be stored first.
    m_ficha->grava();
    executaHandler([this] { m_logica.btnCEPClick(m_logica.qryPessoas.fieldByName(QStringLiteral("CEP")).asString()); });
}

void CadPessoaRapidoForm::reject()
{
    m_logica.cxSairClick();
    ui::Form::reject();
}

bool CadPessoaRapidoForm::formKeyDown(QKeyEvent *event)
{
    // The keypad flag is masked out; any other modifier hands the key to the base form.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return ui::Form::formKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F5:
        gravar();
        return true;
    case Qt::Key_F2:
        if (focusWidget() == controle(QStringLiteral("F2 | CEP"))) {
            buscaCep();
            return true;
        }
        break;
    case Qt::Key_Escape:
        // Only the key asks; the button goes straight to reject(). The key counts as handled even
        // when the answer is no, so the base form does not act on it.
        if (ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair da tela?")))
            reject();
        return true;
    default:
        break;
    }
    return ui::Form::formKeyDown(event);
}

void CadPessoaRapidoForm::applyState()
{
    m_ficha->mostra();
    // An unknown label in foco gives no control, and the focus stays where it is.
    if (QWidget *alvo = controle(m_logica.foco))
        alvo->setFocus();
}

} // namespace registryui
