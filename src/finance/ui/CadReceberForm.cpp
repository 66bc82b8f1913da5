// The receivable entry window.
#include "finance/ui/CadReceberForm.h"

#include "finance/CadReceber.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace financeui {

// Enters a new receivable or changes an existing one. Most fields are bound to
// m_logica.qryReceber, while the repeat count belongs to no column and is carried by hand in
// readState and applyState. executa prepares the logic first, with Novo or Abre, and only then
// builds the window; showing it runs FormShow. applyState also applies the locks that the logic
// sets on value, customer and repeat count.
CadReceberForm::CadReceberForm(finance::TfrmCadReceber &logica, QWidget *parent)
    : EdicaoForm(QStringLiteral("frmCadReceber"), finance::TfrmCadReceber::caption(), parent), m_logica(logica)
{
    m_linha = std::make_unique<ui::DataSource>(m_logica.qryReceber);
    m_clientes = std::make_unique<ui::DataSource>(m_logica.qryClientes);
    auto *painel = new QWidget(this);
    auto *campos = new QFormLayout(painel);
    campos->setContentsMargins(16, 12, 16, 12);
    const auto edit = [&](const char *campo, const char *rotulo, int maximo = 0) {
        auto *e = new ui::Edit(painel);
        if (maximo > 0)
            e->setMaxLength(maximo);
        liga(campos, *m_linha, campo, rotulo, e);
        return e;
    };
    edit("CODIGO", "Código")->setReadOnly(true);
    // Locks the link as well as the edit. It has to follow the call above, which registers the
    // link.
    m_links.value(QStringLiteral("CODIGO"))->setReadOnly(true);
    edit("DATA", "Emissão")->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    auto *tipo = new ui::ComboBox(painel);
    // With Data, the column receives the item's letter and not the text shown in the list.
    tipo->setStores(ui::ComboBox::Stores::Data);
    for (const auto &[texto, letra] : finance::TfrmCadReceber::tipos())
        tipo->addItem(texto, letra);
    liga(campos, *m_linha, "TIPO", "Tipo", tipo);
    edit("DOC", "Documento", 15)->setUpperCase(true);
    lblEmpresa = new QLabel(painel);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    campos->addRow(QStringLiteral("Empresa"), lblEmpresa);
    auto *cliente = new ui::LookupCombo(painel);
    cliente->setListSource(new ui::DatasetModel(*m_clientes, cliente), QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    liga(campos, *m_linha, "FKCLIENTE", "Cliente", cliente);
    edit("DTVENCIMENTO", "Vencimento")->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edit("HISTORICO", "Histórico", 50)->setUpperCase(true);
    ui::Edit *valor = edit("VALOR", "Valor");
    valor->setAlignment(Qt::AlignRight);
    valor->setDisplayFormat(QStringLiteral("0.00"));
    edtRepetir = new QSpinBox(painel);
    edtRepetir->setObjectName(QStringLiteral("RepetirPor"));
    // The spin box clamps what it is given: a RepetirPor of 0 shows as 1, and readState then hands
    // 1 back to the logic.
    edtRepetir->setRange(1, 1000);
    campos->addRow(QStringLiteral("Repetir por"), edtRepetir);
    // Registered by hand, as it does not pass through liga; without this, applyState could not
    // give it the focus by name.
    m_controles[QStringLiteral("RepetirPor")] = edtRepetir;
    raiz->addWidget(painel);
    fechaLayout(560);
}

CadReceberForm::~CadReceberForm() = default;

// Any code of zero or less starts a new entry. If Abre fails for an existing code, the result is
// false with no window shown, the same as when the user gives up.
bool CadReceberForm::executa(core::TDados &dados, int codigo, ui::Telas &telas)
{
    finance::TfrmCadReceber logica(dados);
    if (codigo <= 0)
        logica.Novo();
    else if (!logica.Abre(codigo))
        return false;
    CadReceberForm form(logica, telas.dono());
    return telas.modal(form) == QDialog::Accepted;
}

void CadReceberForm::showEvent(QShowEvent *event)
{
    EdicaoForm::showEvent(event);
    executaHandler([this] { m_logica.FormShow(); });
    // The label is not bound to a field, so it is filled here, after FormShow has run.
    lblEmpresa->setText(m_logica.nomeEmpresa());
}

void CadReceberForm::readState()
{
    gravaControles();
    m_logica.RepetirPor = edtRepetir->value();
}

void CadReceberForm::applyState()
{
    mostraControles();
    edtRepetir->setValue(m_logica.RepetirPor);
    edtRepetir->setReadOnly(m_logica.repetirSomenteLeitura);
    // A sale's or an invoice's instalment keeps its value and customer.
    const std::pair<const char *, bool> fixos[] = {{"VALOR", m_logica.valorSomenteLeitura},
                                                   {"FKCLIENTE", m_logica.clienteSomenteLeitura}};
    // Evaluated on each refresh and in both directions, so a field is released again once the
    // logic drops its flag. The link and the control change together.
    for (const auto &[campo, fixo] : fixos) {
        m_links.value(QString::fromLatin1(campo))->setReadOnly(fixo);
        m_controles.value(QString::fromLatin1(campo))->setEnabled(!fixo);
    }
    if (QWidget *w = m_controles.value(m_logica.foco))
        w->setFocus();
}

bool CadReceberForm::salvar()
{
    return m_logica.btnSalvarClick();
}

bool CadReceberForm::sair()
{
    return m_logica.FormKeyEscape();
}

} // namespace financeui
