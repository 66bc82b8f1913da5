// The cash-book entry editor's window.
#include "checkout/ui/CadCaixaForm.h"

#include "checkout/CadCaixa.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Visual.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace checkoutui {

// Binds the controls to the current row of qryCaixa() through field links, with three further data
// sources feeding the lookup lists. FormShow prepares the row before the links display it; on
// saving, the links write the controls back to the row before btnSalvarClick is called. Leaving
// the chart-of-accounts combo runs saiPlano, which lets the logic decide which amounts are locked
// and has aplicaTravas apply that. The logic names the control to focus through foco, which is
// looked up in m_controles by object name.
CadCaixaForm::CadCaixaForm(checkout::TfrmCadCaixa &logica, QWidget *parent) : ui::Form(parent), m_logica(logica)
{
    setObjectName(QStringLiteral("frmCadCaixa"));
    setWindowTitle(checkout::TfrmCadCaixa::caption());
    m_linha = std::make_unique<ui::DataSource>(m_logica.qryCaixa());
    m_planos = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_contas = std::make_unique<ui::DataSource>(m_logica.qryContas);
    m_formas = std::make_unique<ui::DataSource>(m_logica.qryFPG);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(ui::faixaTitulo(checkout::TfrmCadCaixa::caption(), this));
    pnlEdicao = new QWidget(this);
    pnlEdicao->setObjectName(QStringLiteral("pnlEdicao"));
    auto *campos = new QFormLayout(pnlEdicao);
    campos->setContentsMargins(16, 12, 16, 12);
    // Registers the control under two keys: the link by column name and the widget by object name.
    // The entry amount, for example, is m_links["ENTRADA"] but m_controles["DBEdit4"], so a
    // renamed control must still match the names the logic puts in foco.
    const auto edit = [&](const char *nome, const char *rotulo, const char *campo) {
        auto *e = new ui::Edit(pnlEdicao);
        e->setObjectName(QString::fromLatin1(nome));
        campos->addRow(QString::fromUtf8(rotulo), e);
        m_links[QString::fromLatin1(campo)] = new ui::FieldLink(*m_linha, QString::fromLatin1(campo), e);
        m_controles[QString::fromLatin1(nome)] = e;
        return e;
    };
    // The list model is a child of its combo and is freed with it. The combo has two sources:
    // lista fills the choices, while the link ties the chosen value to a column of m_linha.
    const auto lookup = [&](const char *nome, const char *rotulo, const char *campo, ui::DataSource &lista) {
        auto *c = new ui::LookupCombo(pnlEdicao);
        c->setObjectName(QString::fromLatin1(nome));
        c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        campos->addRow(QString::fromUtf8(rotulo), c);
        m_links[QString::fromLatin1(campo)] = new ui::FieldLink(*m_linha, QString::fromLatin1(campo), c);
        m_controles[QString::fromLatin1(nome)] = c;
        return c;
    };
    DBEdit1 = edit("DBEdit1", "Código", "CODIGO");
    // Both the widget and its link are made read-only, as aplicaTravas does for the amounts: one
    // stops typing, the other concerns the record.
    DBEdit1->setReadOnly(true);
    m_links[QStringLiteral("CODIGO")]->setReadOnly(true);
    DBEdit2 = edit("DBEdit2", "Emissão", "EMISSAO");
    DBEdit2->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "Plano de Contas", "FKPLANO", *m_planos);
    // Lets eventFilter see the focus leave this combo, which is what triggers saiPlano.
    DBLookupComboBox1->installEventFilter(this);
    DBLookupComboBox2 = lookup("DBLookupComboBox2", "Conta", "FKCONTA", *m_contas);
    DBEdit3 = edit("DBEdit3", "Histórico", "HISTORICO");
    DBEdit3->setUpperCase(true);
    DBEdit3->setMaxLength(50);
    DBEdit4 = edit("DBEdit4", "Entrada", "ENTRADA");
    DBEdit5 = edit("DBEdit5", "Saida", "SAIDA");
    DBEdit6 = edit("DBEdit6", "Documento", "DOC");
    DBEdit6->setMaxLength(20);
    lblEmpresa = new QLabel(pnlEdicao);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    campos->addRow(QStringLiteral("Empresa"), lblEmpresa);
    DBLookupComboBox3 = lookup("DBLookupComboBox3", "Forma de Pgto", "FPG", *m_formas);
    raiz->addWidget(pnlEdicao);

    btnSalvar = new QPushButton(QStringLiteral("F5 | Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSair = new QPushButton(QStringLiteral("ESC | Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 12);
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    setMinimumWidth(520);

    connect(btnSalvar, &QPushButton::clicked, this, [this] { salva(); });
    connect(btnSair, &QPushButton::clicked, this, [this] {
        m_logica.btnSairClick();
        reject();
    });
    bindKey(Qt::Key_F5, [this] { salva(); });
    // Escape does not click btnSair: FormKeyEscape may return false and keep the window open,
    // whereas the button closes it without asking for a result.
    bindKey(Qt::Key_Escape, [this] {
        if (m_logica.FormKeyEscape())
            reject();
    });
}

CadCaixaForm::~CadCaixaForm() = default;

void CadCaixaForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Has to precede the showValue loop and the reads below, so that whatever FormShow sets in the
    // row, the panel flag or foco is what appears.
    ui::trata([this] { m_logica.FormShow(); });
    for (ui::FieldLink *l : m_links)
        l->showValue();
    lblEmpresa->setText(m_logica.nomeEmpresa());
    pnlEdicao->setEnabled(m_logica.pnlEdicaoHabilitado);
    // value() gives null for an empty or unknown name, and the focus then stays where it is.
    if (QWidget *w = m_controles.value(m_logica.foco))
        w->setFocus();
}

bool CadCaixaForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_logica.FormActivate(this);
    return ui::Form::event(event);
}

bool CadCaixaForm::eventFilter(QObject *obj, QEvent *event)
{
    // The event is observed, not consumed: the base class still receives it, so the combo handles
    // its loss of focus normally.
    if (obj == DBLookupComboBox1 && event->type() == QEvent::FocusOut)
        saiPlano();
    return ui::Form::eventFilter(obj, event);
}

void CadCaixaForm::saiPlano()
{
    // The chosen plan must be in the row before DBLookupComboBox1Exit runs, and the locks are
    // applied afterwards because that call may change them.
    m_links.value(QStringLiteral("FKPLANO"))->updateRecord();
    m_logica.DBLookupComboBox1Exit();
    aplicaTravas();
}

void CadCaixaForm::aplicaTravas()
{
    DBEdit4->setReadOnly(m_logica.entradaSomenteLeitura);
    DBEdit5->setReadOnly(m_logica.saidaSomenteLeitura);
    m_links.value(QStringLiteral("ENTRADA"))->setReadOnly(m_logica.entradaSomenteLeitura);
    m_links.value(QStringLiteral("SAIDA"))->setReadOnly(m_logica.saidaSomenteLeitura);
    // Shown again after the locks change, so an amount altered in the row by the plan's exit
    // handler replaces the old text in the edit.
    m_links.value(QStringLiteral("ENTRADA"))->showValue();
    m_links.value(QStringLiteral("SAIDA"))->showValue();
}

void CadCaixaForm::salva()
{
    // Saving leaves the field being typed in, as the date taking the focus does: a chart-of-accounts
    // entry chosen last still locks its amount before the row is read.
    if (DBLookupComboBox1->hasFocus())
        saiPlano();
    // Moving the focus can also send the combo its FocusOut, so saiPlano may run twice in one
    // save; DBLookupComboBox1Exit must give the same result when repeated.
    DBEdit2->setFocus();
    // Flushes the controls into the row, including a value typed just before F5, which moves no
    // focus by itself.
    for (ui::FieldLink *l : m_links)
        l->updateRecord();
    // Remains false when btnSalvarClick fails, so the window stays open and the focus goes to the
    // control named in foco.
    bool salvou = false;
    ui::trata([&] { salvou = m_logica.btnSalvarClick(); });
    if (salvou) {
        accept();
        return;
    }
    if (QWidget *w = m_controles.value(m_logica.foco))
        w->setFocus();
}

} // namespace checkoutui
