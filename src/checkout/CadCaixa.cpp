// The cash-book entry editor.
#include "checkout/CadCaixa.h"

#include "checkout/LinhaCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/dialogs/Dialogs.h"

namespace checkout {

using base::Currency;
using core::campo;

// Edits one cash-book row directly on the data module's shared dataset, so its pending state
// outlives this object unless it is posted or cancelled. Abre has to come first, because it puts
// that dataset in insert or edit mode; FormShow then opens the three choice lists, and TipoDoPlano
// finds nothing until qryPlano is open. Leaving the chart-of-accounts field locks and zeroes one
// amount, btnSalvarClick checks the choices and posts, and btnSairClick drops whatever is still
// pending.
TfrmCadCaixa::TfrmCadCaixa(core::TDados &dados)
    : qryPlano(dados.Conexao), qryContas(dados.Conexao), qryFPG(dados.Conexao), m_dados(dados)
{
    qryPlano.setSql(QStringLiteral("select CODIGO, DESCRICAO, DC from PLANO order by DESCRICAO"));
    qryContas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO is distinct from 'S' order by DESCRICAO"));
    qryFPG.setSql(QStringLiteral("select CODIGO, DESCRICAO from FORMA_PAGAMENTO where TIPO is distinct from 'F' and "
                                 "TIPO is distinct from 'N' order by DESCRICAO"));
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        q->setReadOnly(true);
}

db::Query &TfrmCadCaixa::qryCaixa()
{
    return m_dados.qryCaixa;
}

// Any negative code takes the insert branch. Nothing is written here: the row stays pending until
// btnSalvarClick posts it.
bool TfrmCadCaixa::Abre(int codigo)
{
    if (codigo < 0) {
        db::Query &c = novaLinhaCaixa(m_dados);
        campo(c, "EMISSAO").setAsDate(base::Clock::today());
        campo(c, "EMPRESA").setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
        campo(c, "DOC").setAsString(QString());
        campo(c, "ENTRADA").setAsCurrency(Currency());
        campo(c, "SAIDA").setAsCurrency(Currency());
        return true;
    }
    if (!abreLinhaCaixa(m_dados, codigo))
        return false;
    m_dados.qryCaixa.edit();
    return true;
}

void TfrmCadCaixa::FormShow()
{
    for (db::Query *q : {&qryPlano, &qryContas, &qryFPG})
        core::reabre(*q);
    if (pnlEdicaoHabilitado)
        foco = QStringLiteral("DBEdit2");
}

void TfrmCadCaixa::FormActivate(void *form)
{
    m_dados.vForm = form;
}

QString TfrmCadCaixa::nomeEmpresa()
{
    return core::fantasiaEmpresa(m_dados.Conexao, campo(qryCaixa(), "EMPRESA").value());
}

QString TfrmCadCaixa::TipoDoPlano()
{
    // An empty result means no entry is chosen, the list is closed or the code is not in it;
    // DBLookupComboBox1Exit then leaves both locks as they were.
    const QVariant plano = campo(qryCaixa(), "FKPLANO").value();
    if (plano.isNull() || !qryPlano.active() || !qryPlano.locate(QStringLiteral("CODIGO"), plano))
        return {};
    return campo(qryPlano, "DC").asString();
}

void TfrmCadCaixa::DBLookupComboBox1Exit()
{
    const QString tipo = TipoDoPlano();
    db::Query &c = qryCaixa();
    if (tipo == QLatin1String("C")) {
        entradaSomenteLeitura = false;
        saidaSomenteLeitura = true;
        // Setting a field needs insert or edit mode, so outside it only the locks change.
        if (core::editando(c))
            campo(c, "SAIDA").setAsCurrency(Currency());
    } else if (tipo == QLatin1String("D")) {
        entradaSomenteLeitura = true;
        saidaSomenteLeitura = false;
        if (core::editando(c))
            campo(c, "ENTRADA").setAsCurrency(Currency());
    }
}

bool TfrmCadCaixa::btnSalvarClick()
{
    db::Query &c = qryCaixa();
    if (!core::editando(c))
        return false;
    foco = QStringLiteral("DBEdit2");
    // A choice counts as missing when null or not above 0. The || chain below stops at the first
    // one missing, so the user sees one message and the focus goes to that control.
    const auto falta = [&](const char *coluna, const char *mensagem, const char *controle) {
        if (!campo(c, coluna).isNull() && campo(c, coluna).asInteger() > 0)
            return false;
        ui::dialogs().information(QString::fromUtf8(mensagem));
        foco = QString::fromLatin1(controle);
        return true;
    };
    if (falta("FKPLANO", "Selecione Plano de contas!", "DBLookupComboBox1") ||
        falta("FKCONTA", "Selecione a Conta!", "DBLookupComboBox2") ||
        falta("FPG", "Selecione a Forma de Pagamento!", "DBLookupComboBox3"))
        return false;
    // The type follows the amounts, not the plan's DC: ENTRADA 50 gives "RD", while ENTRADA 0
    // gives "DD" even when SAIDA is 0 too.
    campo(c, "TIPO_MOVIMENTO")
        .setAsString(campo(c, "ENTRADA").asCurrency() > Currency() ? QStringLiteral("RD") : QStringLiteral("DD"));
    c.post(); // numbers a new row and commits
    return true;
}

void TfrmCadCaixa::btnSairClick()
{
    // Does nothing after a successful save, so callers may run it on every way out.
    if (qryCaixa().active() && core::editando(qryCaixa()))
        qryCaixa().cancel();
}

bool TfrmCadCaixa::FormKeyEscape()
{
    if (!ui::dialogs().question(QStringLiteral("Tem Certeza de que deseja sair do cadastro de caixa?"), QStringLiteral("Confirmação")))
        return false;
    btnSairClick();
    return true;
}

} // namespace checkout
