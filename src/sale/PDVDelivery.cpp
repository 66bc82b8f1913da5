// The delivery page of the sale screen: the customer found by mobile number, the customer's open
// order resumed or a new one started, the quick registration of an unknown number, and Ctrl+C.
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

QString TFrmPDV::LimpaMascara(const QString &texto)
{
    QString limpo;
    for (const QChar c : texto)
        if (!QStringLiteral(" (),-./_").contains(c))
            limpo += c;
    return limpo;
}

void TFrmPDV::BuscaClientePorCelular()
{
    qryFone.close();
    qryFone.paramByName(QStringLiteral("FONE")).setAsString(QLatin1Char('%') + LimpaMascara(paginas[size_t(Pagina::Delivery)].fone) +
                                                            QLatin1Char('%'));
    qryFone.open();
}

int TFrmPDV::clienteDoFone()
{
    return qryFone.active() && !qryFone.isEmpty() ? qryFone.fieldByName(s("CODIGO")).asInteger() : 0;
}

void TFrmPDV::ValidaCelular()
{
    if (LimpaMascara(paginas[size_t(Pagina::Delivery)].fone).size() != 9) {
        foco = QStringLiteral("edtFone");
        throw base::Error(QStringLiteral("Número de Telefone Inválido!"));
    }
}

void TFrmPDV::AbreVendaDoCliente()
{
    const int cliente = clienteDoFone();
    if (cliente <= 0)
        return;
    // Only an open delivery order of this register is the customer's order here: a sale of
    // another mode or register could not be loaded on this page and would block new orders.
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO from VENDAS_MASTER where ID_CLIENTE=:C and SITUACAO='X' and TELA=:TELA "
                            "and FK_CAIXA=:CAIXA and FKEMPRESA=:EMP order by CODIGO desc"));
    q.paramByName(QStringLiteral("C")).setAsInteger(cliente);
    q.paramByName(QStringLiteral("TELA")).setAsString(QStringLiteral("DELIVERY"));
    q.paramByName(QStringLiteral("CAIXA")).setAsInteger(m_dados.idCaixa);
    q.paramByName(QStringLiteral("EMP")).setAsInteger(m_dados.idEmpresa);
    q.open();
    if (!q.isEmpty()) {
        AbreVenda(q.field(0).asInteger(), m_dados.FTIpoPDV);
        return;
    }
    inserevenda();
    foco = QStringLiteral("edtFone");
}

void TFrmPDV::edtFoneChange()
{
    BuscaClientePorCelular();
    visivel[s("DBGridClie")] = !LimpaMascara(paginas[size_t(Pagina::Delivery)].fone).isEmpty();
    notifica();
}

void TFrmPDV::edtFoneExit()
{
    try {
        gravaCabecalho();
        visivel[s("DBGridClie")] = false;
        if (LimpaMascara(paginas[size_t(Pagina::Delivery)].fone).isEmpty()) {
            notifica();
            return;
        }
        BuscaClientePorCelular();
        if (clienteDoFone() > 0) {
            AbreVendaDoCliente();
        } else {
            lblCliente.clear();
            lblEndereco.clear();
            ValidaCelular();
            if (cadastroRapido)
                cadastroRapido(0);
            qryVendaBeforeOpen();
            foco = QStringLiteral("edtFone");
        }
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    notifica();
}

void TFrmPDV::btnClientesClick()
{
    if (paginaAtiva != Pagina::Delivery) {
        if (cadastroPessoa)
            cadastroPessoa();
        qryVendaBeforeOpen();
        notifica();
        return;
    }
    if (LimpaMascara(paginas[size_t(Pagina::Delivery)].fone).isEmpty())
        return;
    BuscaClientePorCelular();
    if (cadastroRapido && clienteDoFone() > 0)
        cadastroRapido(clienteDoFone());
    qryVendaBeforeOpen();
    if (vendaAtual() > 0)
        refrescaVenda();
    foco = QStringLiteral("edtFone");
    notifica();
}

} // namespace sale
