// The sale screen's side of its items: the hooks that tie the item service to the active page,
// the header's events, the entry row made ready after an insert, and post and delete shown.
#include "sale/PDV.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"

namespace sale {

using base::Currency;

namespace {

QString s(const char *t) { return QString::fromLatin1(t); }

} // namespace

void TFrmPDV::ligaEventos()
{
    // The search rows are priced for the active page's entry, and a new item on the tables page
    // belongs to the occupied table shown there.
    itens.entrada = [this]() -> const CamposPagina & { return pagina(); };
    itens.mesa = [this]() -> QVariant {
        if (paginaAtiva == Pagina::Restaurante && m_dados.qryMesas.active() && !m_dados.qryMesas.isEmpty())
            return m_dados.qryMesas.fieldByName(QStringLiteral("CODIGO")).asInteger();
        return {};
    };
    qryCliente.setSql(QStringLiteral("select CODIGO, RAZAO, CNPJ, CELULAR1, ENDERECO, NUMERO, BAIRRO, COMPLEMENTO from PESSOA "
                                     "where CLI='S' and ATIVO='S' and CCF='N' and (RAZAO like :RAZAO or CNPJ like :CNPJ) "
                                     "order by RAZAO"));
    qryVenda.beforeOpen = [this](db::Dataset &) { qryVendaBeforeOpen(); };
    // A discount typed on the header moves its total at once, in exact decimals.
    qryVenda.fieldEvents(QStringLiteral("DESCONTO")).onChange = [](db::Field &f) {
        db::Dataset &v = f.dataset();
        const auto val = [&v](const char *c) { return v.fieldByName(s(c)).asCurrency(); };
        v.fieldByName(s("TOTAL")).setAsCurrency(val("SUBTOTAL") - val("DESCONTO") + val("ACRESCIMO"));
    };
}

void TFrmPDV::qryVendaBeforeOpen()
{
    db::Query &vendedores = m_dados.qryVendedor;
    vendedores.close();
    vendedores.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    vendedores.open();
    m_dados.qryClientes.close();
    m_dados.qryClientes.paramByName(QStringLiteral("razao")).setAsString(QStringLiteral("%"));
    m_dados.qryClientes.open();
    qryCliente.close();
    qryCliente.paramByName(QStringLiteral("RAZAO")).setAsString(QStringLiteral("%"));
    qryCliente.paramByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("%"));
    qryCliente.open();
}

void TFrmPDV::qryVendaCalcFields()
{
    lblCliente.clear();
    lblEndereco.clear();
    if (vendaAtual() <= 0)
        return;
    const int cliente = qryVenda.fieldByName(s("ID_CLIENTE")).asInteger();
    const QString padrao = campoParametro("CLIENTE_PADRAO");
    if (cliente == 0 || QString::number(cliente) == padrao) {
        lblCliente = QStringLiteral("CLIENTE NÃO FOI LOCALIZADO");
        paginas[size_t(Pagina::Delivery)].fone.clear();
        return;
    }
    // The display fields are looked up among active customers only: a person who is not (or no
    // longer) a customer shows blank name and address.
    db::Query p(m_dados.Conexao);
    p.setSql(QStringLiteral("select RAZAO, CELULAR1, ENDERECO, NUMERO, BAIRRO, COMPLEMENTO from PESSOA where CODIGO=:C "
                            "and CLI='S' and ATIVO='S' and CCF='N'"));
    p.paramByName(QStringLiteral("C")).setAsInteger(cliente);
    p.open();
    const auto c = [&p](const char *n) { return p.isEmpty() ? QString() : p.fieldByName(s(n)).asString(); };
    lblCliente = c("RAZAO") + QStringLiteral(" | ") + c("CELULAR1");
    lblEndereco = c("ENDERECO") + QStringLiteral(",") + c("NUMERO") + QStringLiteral(" | ") + c("BAIRRO") + QStringLiteral(" | ") +
                  c("COMPLEMENTO");
}

void TFrmPDV::limpaEntrada(bool focaProduto)
{
    CamposPagina &p = pagina();
    p.limpa();
    if (focaProduto && p.painelHabilitado)
        foco = nomeCampoProduto();
}

void TFrmPDV::LancaItem(const QString &T, const QString &obs, const Currency &preco, const Currency &qtd)
{
    const TItensVenda::Lancamento r = itens.LancaItem(T, obs, preco, qtd);
    if (TItensVenda::aplicaLancamento(r, pagina()))
        foco = nomeCampoProduto();
    notifica();
}

void TFrmPDV::postaItem()
{
    itens.postaItem();
    notifica();
}

void TFrmPDV::excluiItem()
{
    if (!qryItem.active() || qryItem.isEmpty())
        return;
    itens.excluiItem();
    notifica();
}

} // namespace sale
