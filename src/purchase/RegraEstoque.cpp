// The stock rule's table and the queries made from it.
#include "purchase/RegraEstoque.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace purchase {

namespace {

// Net-zero kinds (a document cancelled after its move) are listed, but add nothing to a balance.
bool anulado(const MovimentoEstoque &m)
{
    // The SQL texts are compared, not quantities: a cancelled kind is recognised because both
    // columns hold the same expression, such as Q and Q.
    return QLatin1String(m.entrada) == QLatin1String(m.saida);
}

#define COMPRA_ORIGEM "from COMPRA_ITENS I join COMPRA C on C.ID = I.FK_COMPRA"
#define VENDA_ORIGEM "from VENDAS_DETALHE I join VENDAS_MASTER V on V.CODIGO = I.FKVENDA"
// A kit component hangs from a sale item, so the sale is reached through D; the conditions can
// then test both the item's and the sale's cancellation.
#define KIT_ORIGEM "from VENDAS_COMPOSICAO I join VENDAS_DETALHE D on D.CODIGO = I.FK_VENDA_DETALHE " \
                   "join VENDAS_MASTER V on V.CODIGO = D.FKVENDA"
#define NFE_ORIGEM "from NFE_DETALHE I join NFE_MASTER N on N.CODIGO = I.FKNFE"
#define DEV_ORIGEM "from DEVOLUCAO_DETALHE I join DEVOLUCAO_MASTER M on M.CODIGO = I.FK_DEVOLUCAO"
#define DEVC_ORIGEM "from DEVOLUCAO_COMPRA_D I join DEVOLUCA_COMPRA_M M on M.CODIGO = I.FK_DEVOLUCAO_COMPRA_M"
#define OS_ORIGEM "from OS_DETALHE I join OS_MASTER O on O.CODIGO = I.FK_OS_MASTER"
#define Q "coalesce(I.QTD, 0)"
#define ZERO "0"
// In SQL a null compared with <> is unknown and would drop the row; the coalesce makes a null
// BLOQUEADO count as not blocked. ITEM_VALE does the same for SITUACAO.
#define LIVRE "coalesce(I.BLOQUEADO, '') <> 'S'"
#define ITEM_VALE "coalesce(I.SITUACAO, '') <> 'C'"
#define SEM_OS "coalesce(I.OS, '') = ''"
#define NFE_MOVE "I.GERA_ES = 'S'"
// This list and the one in NFE_ANULADA must stay the same, so that a note with a SITUACAO falls in
// just one of the two.
#define NFE_VALE "N.SITUACAO not in ('3', '5', '6')"
#define NFE_ANULADA "N.SITUACAO in ('3', '5', '6')"

// Live and cancelled kinds have conditions that exclude each other, so a row is not counted twice.
// A sale item of 3 gives 0 in and 3 out while the sale stands, and 3 in and 3 out once it is
// cancelled. The history puts tipo between single quotes and casts it to 40 characters, so it must
// hold no quote and stay within that length.
const std::vector<MovimentoEstoque> kReal = {
    {"COMPRA", COMPRA_ORIGEM, "I.FK_PRODUTO", "C.DTENTRADA", "I.FK_COMPRA", "C.STATUS in ('A', 'F') and " LIVRE, Q, ZERO},
    {"CANCELAMENTO DE COMPRA", COMPRA_ORIGEM, "I.FK_PRODUTO", "C.DTENTRADA", "I.FK_COMPRA", "C.STATUS = 'C' and " LIVRE, Q, Q},
    {"VENDA", VENDA_ORIGEM, "I.ID_PRODUTO", "V.DATA_EMISSAO", "I.FKVENDA",
     "coalesce(V.SITUACAO, '') <> 'C' and " ITEM_VALE " and " SEM_OS, ZERO, Q},
    {"CANCELAMENTO DE VENDA", VENDA_ORIGEM, "I.ID_PRODUTO", "V.DATA_EMISSAO", "I.FKVENDA",
     "V.SITUACAO = 'C' and " ITEM_VALE " and " SEM_OS, Q, Q},
    {"VENDA COMPOSIÇÃO", KIT_ORIGEM, "I.ID_PRODUTO", "V.DATA_EMISSAO", "V.CODIGO",
     "coalesce(V.SITUACAO, '') <> 'C' and coalesce(D.SITUACAO, '') <> 'C'", ZERO, Q},
    {"CANCELMANETO VENDA COMPOSIÇÃO", KIT_ORIGEM, "I.ID_PRODUTO", "V.DATA_EMISSAO", "V.CODIGO",
     "V.SITUACAO = 'C' and coalesce(D.SITUACAO, '') <> 'C'", Q, Q},
    {"CANCELAMENTO DEVOLUÇÃO DE VENDA", DEV_ORIGEM, "I.FK_PRODUTO", "M.DATA", "I.FK_DEVOLUCAO", "M.SITUACAO = 'C'", Q, Q},
    {"DEVOLUÇÃO DE VENDA", DEV_ORIGEM, "I.FK_PRODUTO", "M.DATA", "I.FK_DEVOLUCAO", "coalesce(M.SITUACAO, '') <> 'C'", Q, ZERO},
    {"DEVOLUÇÃO DE COMPRA", DEVC_ORIGEM, "I.ID_PRODUTO", "M.DATA", "I.FK_DEVOLUCAO_COMPRA_M", "M.SITUACAO = 'F'", ZERO,
     "coalesce(I.QTD_DEVOLVIDA, 0)"},
    {"CANCELAMENTO DEVOLUÇÃO DE COMPRA", DEVC_ORIGEM, "I.ID_PRODUTO", "M.DATA", "I.FK_DEVOLUCAO_COMPRA_M", "M.SITUACAO = 'C'",
     "coalesce(I.QTD_DEVOLVIDA, 0)", "coalesce(I.QTD_DEVOLVIDA, 0)"},
    {"ACERTO ESTOQUE - SAÍDA", "from ACERTA_ESTOQUE I", "I.FKPRODUTO", "I.DATA", "I.CODIGO", "I.E_S = 'S'", ZERO,
     "coalesce(I.QTD_A, 0)"},
    {"ACERTO ESTOQUE - ENTRADA", "from ACERTA_ESTOQUE I", "I.FKPRODUTO", "I.DATA", "I.CODIGO", "I.E_S = 'E'",
     "coalesce(I.QTD_A, 0)", ZERO},
    {"NFE - ENTRADA", NFE_ORIGEM, "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO", "N.MOVIMENTO = 'E' and " NFE_MOVE " and " NFE_VALE, Q, ZERO},
    {"NFE - ENTRADA", NFE_ORIGEM, "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO", "N.MOVIMENTO = 'E' and " NFE_MOVE " and " NFE_ANULADA, Q, Q},
    {"NFE - SAÍDA", NFE_ORIGEM, "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO", "N.MOVIMENTO = 'S' and " NFE_MOVE " and " NFE_VALE, ZERO, Q},
    {"NFE - SAÍDA", NFE_ORIGEM, "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO", "N.MOVIMENTO = 'S' and " NFE_MOVE " and " NFE_ANULADA, Q, Q},
    {"OS", OS_ORIGEM, "I.FK_PRODUTO", "O.DATA_INICIO", "O.CODIGO", "coalesce(O.SITUACAO, '') <> 'C'", ZERO, Q},
    {"CANCELAMENTO OS", OS_ORIGEM, "I.FK_PRODUTO", "O.DATA_INICIO", "O.CODIGO", "O.SITUACAO = 'C'", Q, Q},
};

// There are no cancelled kinds here: a document that fails its condition simply stops counting.
// Adjustments use QTD_F instead of QTD_A, and an NF-e item's direction comes from the TIPO of its
// CFOP instead of the note's MOVIMENTO, so an item whose CFOP is not in the CFOP table is left out
// by the join.
const std::vector<MovimentoEstoque> kFiscal = {
    {"COMPRA", COMPRA_ORIGEM, "I.FK_PRODUTO", "C.DTENTRADA", "I.FK_COMPRA",
     "C.STATUS in ('A', 'F') and C.EHFISCAL = 'S' and " LIVRE, Q, ZERO},
    {"ACERTO ESTOQUE - SAÍDA", "from ACERTA_ESTOQUE I", "I.FKPRODUTO", "I.DATA", "I.CODIGO", "I.E_S = 'S' and I.QTD_F > 0", ZERO,
     "I.QTD_F"},
    {"ACERTO ESTOQUE - ENTRADA", "from ACERTA_ESTOQUE I", "I.FKPRODUTO", "I.DATA", "I.CODIGO", "I.E_S = 'E' and I.QTD_F > 0",
     "I.QTD_F", ZERO},
    // Only a transmitted NFC-e moves the fiscal stock (its transmission does the move).
    {"NFCE", "from NFCE_DETALHE I join NFCE_MASTER N on N.CODIGO = I.FKVENDA", "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO",
     "N.SITUACAO = 'T' and " LIVRE, ZERO, Q},
    {"NFE - SAÍDA", NFE_ORIGEM " join CFOP F on cast(F.CODIGO as varchar(4)) = I.CFOP", "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO",
     "N.SITUACAO in ('2', '4', '7') and F.TIPO = 'S' and " LIVRE, ZERO, Q},
    {"NFE - ENTRADA", NFE_ORIGEM " join CFOP F on cast(F.CODIGO as varchar(4)) = I.CFOP", "I.ID_PRODUTO", "N.DATA_EMISSAO", "N.NUMERO",
     "N.SITUACAO in ('2', '4', '7') and F.TIPO = 'E' and " LIVRE, Q, ZERO},
};

} // namespace

const std::vector<MovimentoEstoque> &movimentosEstoque(Saldo saldo)
{
    return saldo == Saldo::Real ? kReal : kFiscal;
}

QString condicaoMercadoria(const QString &alias)
{
    // Both tests accept null: a product with neither SERVICO nor COMPOSICAO filled counts as
    // goods. The alias is pasted into the SQL at both places, so it must come from the program.
    return QStringLiteral("coalesce(%1.SERVICO, 'N') <> 'S' and %1.COMPOSICAO is distinct from 'S'").arg(alias);
}

std::map<int, base::Currency> saldosDocumentos(db::Connection &conexao, Saldo saldo)
{
    std::map<int, base::Currency> saldos;
    for (const MovimentoEstoque &m : movimentosEstoque(saldo)) {
        // Equal entries and exits would sum to zero, so the query is spared. A product whose only
        // rows are of such kinds therefore gets no entry in the map.
        if (anulado(m))
            continue;
        db::Query q(conexao);
        q.setReadOnly(true);
        // For COMPRA this reads "select I.FK_PRODUTO, sum(coalesce(I.QTD, 0)) - sum(0) from
        // COMPRA_ITENS I ... group by I.FK_PRODUTO". Rows without a product are excluded, as they
        // have no key to be added under.
        q.setSql(QStringLiteral("select %1, sum(%2) - sum(%3) %4 where %5 and %1 is not null group by %1")
                     .arg(QLatin1String(m.produto), QString::fromUtf8(m.entrada), QString::fromUtf8(m.saida),
                          QString::fromUtf8(m.origem), QString::fromUtf8(m.condicao)));
        q.open();
        // Each kind adds to what earlier kinds left: purchases of 10 and then sales of -4 give 6.
        for (q.first(); !q.eof(); q.next())
            saldos[q.field(0).asInteger()] += q.field(1).asCurrency();
    }
    return saldos;
}

QString sqlHistorico()
{
    QStringList partes;
    // The casts give every branch the same column types, which the union needs. The four
    // parameters keep the same names in each branch.
    for (const MovimentoEstoque &m : movimentosEstoque(Saldo::Real))
        partes << QStringLiteral("select cast('%1' as varchar(40)) TIPO, P.CODIGO, P.DESCRICAO, cast(%2 as date) DATA, "
                                 "cast(%3 as integer) NUMERO, cast(%4 as numeric(18,3)) QTDRENTRADA, "
                                 "cast(%5 as numeric(18,3)) QTDRSAIDA %6 join PRODUTO P on P.CODIGO = %7 "
                                 "where %8 and %2 between :DATA1 and :DATA2 and P.CODIGO between :COD1 and :COD2")
                      .arg(QString::fromUtf8(m.tipo), QLatin1String(m.data), QLatin1String(m.numero), QString::fromUtf8(m.entrada),
                           QString::fromUtf8(m.saida), QString::fromUtf8(m.origem), QLatin1String(m.produto),
                           QString::fromUtf8(m.condicao));
    // A plain union would merge identical rows, such as two equal lines of one product in the same
    // sale, and lose a movement. The order is by position (2 CODIGO, 4 DATA, 1 TIPO), so moving a
    // column in the select changes the sorting.
    return partes.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 2, 4, 1");
}

} // namespace purchase
