// The deposit-account dialog: a bank account chosen, then the deposit's cash-book row.
#include "checkout/ContaDeposito.h"

#include "checkout/FinanceiroVenda.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/db/UnitOfWork.h"

namespace checkout {

using core::campo;

// Books a sale's deposit as one cash-book row against a bank account the operator picks.
// FormCreate loads the accounts; the caller sets idCodigo, idForma and vValor, and
// btnConcluirClick checks the choice against the loaded rows before it inserts. Either button lets
// the window close by setting PodeFechar, which FormCloseQuery returns; a refused choice leaves
// that flag as it was.
TFrmContaDeposito::TFrmContaDeposito(core::TDados &dados) : qryContas(dados.Conexao), m_dados(dados)
{
    qryContas.setSql(QStringLiteral("select CODIGO, DESCRICAO from CONTAS where TIPO = 'B' order by DESCRICAO"));
    qryContas.setReadOnly(true);
}

void TFrmContaDeposito::FormCreate()
{
    core::reabre(qryContas);
}

bool TFrmContaDeposito::btnConcluirClick()
{
    // locate searches the rows FormCreate loaded, so an account whose TIPO is not 'B' is refused
    // just like a blank choice.
    if (cbConta.isNull() || cbConta.toString().trimmed().isEmpty() || !qryContas.locate(QStringLiteral("CODIGO"), cbConta)) {
        ui::dialogs().information(QStringLiteral("Informe a conta de destino!"));
        return false;
    }
    // If the insert throws, the two flags below stay untouched: no printing is requested and the
    // window does not become closable.
    db::unitOfWork(m_dados.Conexao, [&] {
        // The row is a pure entry: ENTRADA takes the whole deposit and SAIDA is zero. The sale's
        // number goes in twice, as text in DOC and as a key in FKVENDA.
        insereCaixa(m_dados, {
                                 {"EMISSAO", base::Clock::today()},
                                 {"EMPRESA", core::empresaAtual(m_dados.qryEmpresa)},
                                 {"DOC", QString::number(idCodigo)},
                                 {"HISTORICO", QStringLiteral("VENDA Nº%1 DINHEIRO").arg(idCodigo)},
                                 {"ENTRADA", QVariant::fromValue(vValor)},
                                 {"SAIDA", QVariant::fromValue(base::Currency())},
                                 {"TIPO_MOVIMENTO", QStringLiteral("DP")},
                                 {"HORA_EMISSAO", base::Clock::now().time()},
                                 {"ID_USUARIO", m_dados.idUsuario},
                                 {"FKPLANO", campo(m_dados.qryEmpresa, "ID_PLANO_VENDA").value()},
                                 {"FKCONTA", cbConta.toInt()},
                                 {"FPG", idForma},
                                 {"FKVENDA", idCodigo},
                                 {"TRANSFERENCIA", 0},
                             });
    });
    m_dados.vChamaImpressao = true;
    PodeFechar = true;
    return true;
}

void TFrmContaDeposito::btnCancelarClick()
{
    PodeFechar = true;
}

} // namespace checkout
