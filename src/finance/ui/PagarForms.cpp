// The payables entry, settlement and batch windows.
#include "finance/ui/PagarForms.h"

#include "finance/BaixaPagar.h"
#include "finance/BaixaPagarLote.h"
#include "finance/CadPagar.h"

#include "platform/base/Format.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace financeui {

namespace {
// One mask serves the editable dates of the three windows (issue, due, paid and batch date), so
// changing it changes all of them.
const QString kData = QStringLiteral("!99/99/0000;1;_");

// A money or percentage edit, right-aligned with two decimals.
ui::Edit *numero(QWidget *pai)
{
    auto *e = new ui::Edit(pai);
    e->setAlignment(Qt::AlignRight);
    e->setDisplayFormat(QStringLiteral("0.00"));
    return e;
}

// The key column is fixed to CODIGO, so a list passed in must have that field. Only the text
// column varies: suppliers show NOME, while plans, accounts and payment methods use the default
// DESCRICAO. The model is created with the combo as its parent.
ui::LookupCombo *escolha(QWidget *pai, ui::DataSource &lista, const QString &texto = QStringLiteral("DESCRICAO"))
{
    auto *c = new ui::LookupCombo(pai);
    c->setListSource(new ui::DatasetModel(lista, c), QStringLiteral("CODIGO"), texto);
    return c;
}

// Moves the focus to the control the logic named in `foco`. The request is cleared once served, so
// a later applyState() does not pull the user back to the same field. A name that is not in the
// map yields a null pointer, and both the focus and the request are left as they are.
void focaCampo(const QMap<QString, QWidget *> &controles, QString &foco)
{
    if (QWidget *w = controles.value(foco)) {
        w->setFocus();
        foco.clear();
    }
}
} // namespace

// --- The entry. ---

CadPagarForm::CadPagarForm(finance::TfrmCadPagar &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmCadPagar"), finance::TfrmCadPagar::caption(), parent), m_logica(logica)
{
    // The sources refer to queries that belong to the logic object, so the logic has to outlive
    // this window. executa() ensures that by declaring the logic first.
    m_linha = std::make_unique<ui::DataSource>(m_logica.qryPagar);
    m_fornecedores = std::make_unique<ui::DataSource>(m_logica.qryFornecedores);
    auto *painel = new QWidget(this);
    auto *campos = new QFormLayout(painel);
    campos->setContentsMargins(16, 12, 16, 12);
    // Builds one text edit and ties it to a field of the payable. A `maximo` of 0 means no limit
    // is set: "DOC" stops at 15 characters, while "DATA" is bounded by its mask alone.
    const auto edit = [&](const char *campo, const char *rotulo, int maximo = 0) {
        auto *e = new ui::Edit(painel);
        if (maximo > 0)
            e->setMaxLength(maximo);
        liga(campos, *m_linha, campo, rotulo, e);
        return e;
    };
    edit("CODIGO", "Código")->setReadOnly(true);
    // The edit and its link each have their own read-only flag, and both are set so that the code
    // is neither typed over nor written back.
    m_links.value(QStringLiteral("CODIGO"))->setReadOnly(true);
    edit("DATA", "Emissão")->setEditMask(kData);
    edit("DOC", "Documento", 15)->setUpperCase(true);
    lblEmpresa = new QLabel(painel);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    campos->addRow(QStringLiteral("Empresa"), lblEmpresa);
    liga(campos, *m_linha, "FKFORNECE", "Fornecedor", escolha(painel, *m_fornecedores, QStringLiteral("NOME")));
    edit("DTVENCIMENTO", "Vencimento")->setEditMask(kData);
    edit("HISTORICO", "Histórico", 50)->setUpperCase(true);
    liga(campos, *m_linha, "VALOR", "Valor", numero(painel));
    // The instalment count is not bound to a field of the query. readState() and applyState() copy
    // it to and from the logic by hand, and a new path that changes it must do the same.
    edtParcelas = new QSpinBox(painel);
    edtParcelas->setObjectName(QStringLiteral("NumParcelas"));
    edtParcelas->setRange(1, 1000);
    campos->addRow(QStringLiteral("Nº Parcelas"), edtParcelas);
    // Registered by hand because this control does not pass through liga(). Without the entry,
    // focaCampo() could not find it when the logic asks for the focus on "NumParcelas".
    m_controles[QStringLiteral("NumParcelas")] = edtParcelas;
    raiz->addWidget(painel);
    fechaLayout(560);
    // The button leaves without asking; Esc asks.
    disconnect(btnSair, &QPushButton::clicked, this, nullptr);
    // With the earlier connections to this window removed, a click runs the logic's exit step and
    // then closes with reject(), so executa() returns false. sair() is not called on this path.
    connect(btnSair, &QPushButton::clicked, this, [this] {
        executaHandler([this] { m_logica.btnSairClick(); });
        reject();
    });
}

// Defaulted here, where ui::DataSource is a complete type, because destroying the unique_ptr
// members needs its definition.
CadPagarForm::~CadPagarForm() = default;

// Zero or a negative code starts a new payable, and a positive one is loaded: 0 goes to Novo(), 57
// to Abre(57). When the load is refused no window appears, and the caller gets the same false as
// for a cancelled edit.
bool CadPagarForm::executa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    finance::TfrmCadPagar logica(dados);
    if (codigo <= 0)
        logica.Novo();
    else if (!logica.Abre(codigo))
        return false;
    // Declared after the logic so that it is destroyed before it. The window holds only a
    // reference to the logic and reads its queries.
    CadPagarForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

void CadPagarForm::showEvent(QShowEvent *event)
{
    EdicaoForm::showEvent(event);
    // The company name is read only after FormShow() has run. The label is bound to no field, so
    // this is the one place that fills it.
    executaHandler([this] { m_logica.FormShow(); });
    lblEmpresa->setText(m_logica.nomeEmpresa());
}

void CadPagarForm::readState()
{
    // Takes the screen into the logic: the bound controls first, then the instalment count, which
    // has no link of its own.
    gravaControles();
    m_logica.NumParcelas = edtParcelas->value();
}

// The reverse of readState(): shows the logic's values, then its locks, then the focus it asked
// for.
void CadPagarForm::applyState()
{
    mostraControles();
    edtParcelas->setValue(m_logica.NumParcelas);
    edtParcelas->setReadOnly(m_logica.parcelasSomenteLeitura);
    // A purchase's instalment keeps its value and supplier.
    const std::pair<const char *, bool> fixos[] = {{"VALOR", m_logica.valorSomenteLeitura},
                                                   {"FKFORNECE", m_logica.fornecedorSomenteLeitura}};
    // Each lock is set on the link and on the control, and both are also released when the flag is
    // false, so the state follows the logic on each refresh. With valorSomenteLeitura true, VALOR
    // is disabled and its link is read-only.
    for (const auto &[campo, fixo] : fixos) {
        m_links.value(QString::fromLatin1(campo))->setReadOnly(fixo);
        m_controles.value(QString::fromLatin1(campo))->setEnabled(!fixo);
    }
    // Comes last because Qt gives no focus to a disabled widget, so the enabled states must be
    // settled first.
    focaCampo(m_controles, m_logica.foco);
}

bool CadPagarForm::salvar()
{
    return m_logica.btnSalvarClick();
}

// The logic decides whether Esc may leave. Its answer is passed on unchanged.
bool CadPagarForm::sair()
{
    return m_logica.FormKeyEscape();
}

// --- The single settlement. ---

BaixaPagarForm::BaixaPagarForm(finance::TfrmBaixaPagar &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmBaixaPagar"), finance::TfrmBaixaPagar::caption(), parent), m_logica(logica)
{
    // Two records feed this window: the instalment, which is only displayed, and the payment,
    // which is edited. The other two sources fill the combos.
    m_parcela = std::make_unique<ui::DataSource>(m_logica.qryPagar);
    m_pagamento = std::make_unique<ui::DataSource>(m_logica.qryPagamento);
    m_planos = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_contas = std::make_unique<ui::DataSource>(m_logica.qryContas);

    auto *conta = new QGroupBox(QStringLiteral("Dados da Conta"), this);
    auto *grade = new QFormLayout(conta);
    // Adds a display-only line for the instalment. DATA, JUROS and DESCONTO also exist in the
    // payment record below, so the "CP_" prefix keeps the object names apart, and the links go
    // into their own map, where the shared keys cannot collide with those made by liga().
    const auto mostra = [&](const char *campo, const char *rotulo) {
        ui::Edit *e = numero(conta);
        e->setReadOnly(true);
        e->setObjectName(QStringLiteral("CP_") + QString::fromLatin1(campo));
        grade->addRow(QString::fromUtf8(rotulo), e);
        ui::FieldLink *l = ui::bindField(*m_parcela, QString::fromLatin1(campo), e);
        l->setReadOnly(true);
        m_linksParcela[QString::fromLatin1(campo)] = l;
    };
    mostra("RAZAO", "Fornecedor:");
    mostra("DOC", "Documento:");
    mostra("DATA", "Emissão:");
    mostra("DTVENCIMENTO", "Vencimento:");
    mostra("JUROS", "Juros Pago:");
    mostra("VALOR", "Valor:");
    mostra("DESCONTO", "Desconto Recebido:");
    mostra("VLPAGO", "Valor Pago:");
    mostra("VL_RESTANTE", "Valor à Pagar:");
    raiz->addWidget(conta);

    auto *painel = new QGroupBox(QStringLiteral("Pagamento"), this);
    auto *campos = new QFormLayout(painel);
    // Makes a label for a figure that is no field of the payment. applyState() fills it from the
    // logic.
    const auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(painel);
        l->setObjectName(QString::fromLatin1(nome));
        campos->addRow(texto, l);
        return l;
    };
    auto *data = new ui::Edit(painel);
    data->setEditMask(kData);
    liga(campos, *m_pagamento, "DATA", "Pago Em:", data);
    ui::Edit *parcela = numero(painel);
    parcela->setReadOnly(true);
    liga(campos, *m_pagamento, "VALOR_PARCELA", "Valor à Pagar:", parcela)->setReadOnly(true);
    liga(campos, *m_pagamento, "PERC_JUROS", " Juros: %", numero(painel));
    liga(campos, *m_pagamento, "JUROS", " Juros:", numero(painel));
    liga(campos, *m_pagamento, "PERC_DESCONTO", "Desconto: %", numero(painel));
    liga(campos, *m_pagamento, "DESCONTO", "Desconto:", numero(painel));
    lblSaldoComJuros = rotulo("SALDO_C_JUROS", QStringLiteral("Saldo com Juros:"));
    lblSaldo = rotulo("TSALDO", QStringLiteral("Saldo:"));
    liga(campos, *m_pagamento, "VALOR_RECEBIDO", "Valor Pago:", numero(painel));
    liga(campos, *m_pagamento, "FKPLANO", "Plano de Contas:", escolha(painel, *m_planos));
    liga(campos, *m_pagamento, "FKCONTA", "Conta de Destino:", escolha(painel, *m_contas));
    // Must follow the liga() calls, since the controls are looked up by field name. A field added
    // here also needs a branch in eventFilter(), or leaving it only runs the empty handler.
    for (const char *c : {"JUROS", "PERC_JUROS", "DESCONTO", "PERC_DESCONTO", "VALOR_RECEBIDO"})
        m_controles.value(QString::fromLatin1(c))->installEventFilter(this);
    raiz->addWidget(painel);
    fechaLayout(620);
}

BaixaPagarForm::~BaixaPagarForm() = default;

// The logic must accept the instalment before any window is built. A refusal and a cancelled
// window both return false, so the caller cannot tell them apart.
bool BaixaPagarForm::executa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    finance::TfrmBaixaPagar logica(dados);
    if (!logica.Abre(codigo))
        return false;
    BaixaPagarForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

void BaixaPagarForm::showEvent(QShowEvent *event)
{
    EdicaoForm::showEvent(event);
    // The handler itself does nothing. The call is there for what executaHandler() does around a
    // handler when the window appears.
    executaHandler([] {});
}

// Leaving a percentage or an amount calls the matching exit method, so that the logic can react to
// the value just typed. A filter runs before the edit handles its own FocusOut. The event is then
// passed on, and the result of the inherited filter is returned, so it is not swallowed here.
bool BaixaPagarForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString nome = obj->objectName();
        // The object name selects the method: PERC_JUROS leads to PercJurosExit(), JUROS to
        // JurosExit(). VALOR_RECEBIDO has no exit method and ends in the empty handler.
        if (nome == QLatin1String("JUROS"))
            executaHandler([this] { m_logica.JurosExit(); });
        else if (nome == QLatin1String("PERC_JUROS"))
            executaHandler([this] { m_logica.PercJurosExit(); });
        else if (nome == QLatin1String("DESCONTO"))
            executaHandler([this] { m_logica.DescontoExit(); });
        else if (nome == QLatin1String("PERC_DESCONTO"))
            executaHandler([this] { m_logica.PercDescontoExit(); });
        else
            executaHandler([] {});
    }
    return EdicaoForm::eventFilter(obj, event);
}

void BaixaPagarForm::readState()
{
    gravaControles();
}

void BaixaPagarForm::applyState()
{
    // The instalment's links live outside the common map, so they are refreshed here one by one
    // before the payment's controls.
    for (ui::FieldLink *l : m_linksParcela)
        l->showValue();
    mostraControles();
    // Both balances are asked from the logic on every refresh and never stored in the window, so
    // they follow the latest interest and discount.
    lblSaldoComJuros->setText(base::formatFloat(QStringLiteral(",0.00"), m_logica.SALDO_C_JUROS()));
    lblSaldo->setText(base::formatFloat(QStringLiteral(",0.00"), m_logica.TSALDO()));
    btnSalvar->setEnabled(m_logica.btnSalvarHabilitado);
    focaCampo(m_controles, m_logica.foco);
}

bool BaixaPagarForm::salvar()
{
    return m_logica.btnSalvarClick();
}

bool BaixaPagarForm::sair()
{
    return m_logica.FormKeyEscape();
}

// --- The batch. ---

BaixaPagarLoteForm::BaixaPagarLoteForm(finance::TfrmBaixaPagarLote &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmBaixaPagarLote"), finance::TfrmBaixaPagarLote::caption(), parent), m_logica(logica)
{
    m_lote = std::make_unique<ui::DataSource>(m_logica.qryLote);
    m_planos = std::make_unique<ui::DataSource>(m_logica.qryPlano);
    m_contas = std::make_unique<ui::DataSource>(m_logica.qryContas);
    m_formas = std::make_unique<ui::DataSource>(m_logica.qryFPG);
    auto *painel = new QWidget(this);
    auto *campos = new QFormLayout(painel);
    campos->setContentsMargins(16, 12, 16, 12);
    // Locks the edit and also the link that liga() returns. It is used for the batch number and
    // the three totals, which the user sees but does not type.
    const auto somenteLeitura = [&](const char *campo, const char *rotulo, ui::Edit *e) {
        e->setReadOnly(true);
        liga(campos, *m_lote, campo, rotulo, e)->setReadOnly(true);
    };
    auto *numeroLote = new ui::Edit(painel);
    somenteLeitura("CODIGO", "Número do Lote:", numeroLote);
    auto *data = new ui::Edit(painel);
    data->setEditMask(kData);
    liga(campos, *m_lote, "DATA", "Recebido Em:", data);
    liga(campos, *m_lote, "FK_PLANO", "Plano de Contas:", escolha(painel, *m_planos));
    liga(campos, *m_lote, "FK_CONTA", "Conta de Destino:", escolha(painel, *m_contas));
    liga(campos, *m_lote, "FK_FPG", "Forma de Pagamento:", escolha(painel, *m_formas));
    somenteLeitura("SALDO", "Total  à Pagar:", numero(painel));
    liga(campos, *m_lote, "JUROS_PERC", " Juros: %", numero(painel));
    liga(campos, *m_lote, "JUROS_VALOR", " Juros:", numero(painel));
    somenteLeitura("TOTAL_C_JUROS", "Saldo com Juros:", numero(painel));
    liga(campos, *m_lote, "DESCONTO_PERC", "Desconto: %", numero(painel));
    liga(campos, *m_lote, "DESCONTO_VALOR", "Desconto:", numero(painel));
    somenteLeitura("TOTAL_FINAL", "Saldo:", numero(painel));
    liga(campos, *m_lote, "TOTAL_PAGO", "Total Pago:", numero(painel));
    // These five are the fields with an entry in the table in eventFilter(). The two lists must be
    // kept in step.
    for (const char *c : {"JUROS_PERC", "JUROS_VALOR", "DESCONTO_PERC", "DESCONTO_VALOR", "TOTAL_PAGO"})
        m_controles.value(QString::fromLatin1(c))->installEventFilter(this);
    raiz->addWidget(painel);
    fechaLayout(520);
}

BaixaPagarLoteForm::~BaixaPagarLoteForm() = default;

bool BaixaPagarLoteForm::executa(core::TDados &dados, int fornecedor, ui::Telas &telas)
{
    finance::TfrmBaixaPagarLote logica(dados);
    // The supplier has to be set before Abre(), which takes no argument and can only find it in
    // the logic.
    logica.idfornecedor = fornecedor;
    if (!logica.Abre())
        return false;
    BaixaPagarLoteForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

bool BaixaPagarLoteForm::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const QString nome = obj->objectName();
        using L = finance::TfrmBaixaPagarLote;
        // Pairs each watched field with the logic method to call on leaving it. The names are
        // distinct, so at most one entry matches: leaving TOTAL_PAGO runs TotalPagoExit() alone.
        // Unlike the single settlement, a name outside the table runs no handler.
        const std::pair<const char *, void (L::*)()> saidas[] = {{"JUROS_PERC", &L::JurosPercExit},
                                                                  {"JUROS_VALOR", &L::JurosValorExit},
                                                                  {"DESCONTO_PERC", &L::DescontoPercExit},
                                                                  {"DESCONTO_VALOR", &L::DescontoValorExit},
                                                                  {"TOTAL_PAGO", &L::TotalPagoExit}};
        for (const auto &[campo, acao] : saidas)
            if (nome == QLatin1String(campo))
                executaHandler([this, acao = acao] { (m_logica.*acao)(); });
    }
    return EdicaoForm::eventFilter(obj, event);
}

void BaixaPagarLoteForm::readState()
{
    gravaControles();
}

void BaixaPagarLoteForm::applyState()
{
    mostraControles();
    // The focus is moved after the controls show the new values, as in the other two windows.
    focaCampo(m_controles, m_logica.foco);
}

bool BaixaPagarLoteForm::salvar()
{
    return m_logica.btnSalvarClick();
}

bool BaixaPagarLoteForm::sair()
{
    // Esc leaves at once: nothing was written.
    m_logica.btnSairClick();
    // The answer is a constant, so the logic cannot hold this window open, unlike in the entry and
    // the single settlement.
    return true;
}

} // namespace financeui
