// The product picker of the corrections by group.
#include "purchase/AcertaGrupo.h"

#include "purchase/Consulta.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

namespace purchase {

// Loads the brand and group filters, lists the products that match them and hands the chosen
// product's code to a callback. FormShow fills the lists and resets every filter, Pesquisar turns
// the filters into one parameterised query, and Escolhe reads that query's current row, so it does
// nothing until a search has found rows and a callback is installed.
TFrmAcertaGrupo::TFrmAcertaGrupo(core::TDados &dados) : qryProdutos(dados.Conexao), m_dados(dados)
{
    qryProdutos.setReadOnly(true);
}

void TFrmAcertaGrupo::FormShow()
{
    const auto lista = [this](const QString &sql, const QString &primeiro) { return listaComZero(m_dados.Conexao, sql, primeiro); };
    marcas = lista(QStringLiteral("select CODIGO, DESCRICAO from MARCA where CODIGO >= 0 order by CODIGO"), QStringLiteral("<todas as marcas>"));
    grupos = lista(QStringLiteral("select distinct CODIGO, DESCRICAO from GRUPO where CODIGO >= 0 order by CODIGO"),
                   QStringLiteral("<todos os grupos>"));
    marca = grupo = 0;
    status = 0;
    estoque = 0;
}

void TFrmAcertaGrupo::Pesquisar()
{
    static const char *const sinais[] = {"qtd_atual > 0", "qtd_atual < 0", "qtd_atual = 0"};
    // A value of estoque outside 0 to 2 is pulled to the nearest end, so 5 searches as 2,
    // "qtd_atual = 0".
    QString sql = QStringLiteral("select codigo, descricao, qtd_atual, codbarra from produto where ativo = :ATIVO and ") +
                  QString::fromLatin1(sinais[qBound(0, estoque, 2)]);
    if (grupo > 0)
        sql += QStringLiteral(" and grupo = :GRUPO");
    if (marca > 0)
        sql += QStringLiteral(" and fk_marca = :MARCA");
    qryProdutos.close();
    qryProdutos.setSql(sql + QStringLiteral(" order by descricao"));
    qryProdutos.paramByName(QStringLiteral("ATIVO")).setValue(status == 1 ? QStringLiteral("N") : QStringLiteral("S"));
    // Each parameter is bound under the same test that put its name in the text, so both tests
    // must change together; code 0 adds no condition.
    if (grupo > 0)
        qryProdutos.paramByName(QStringLiteral("GRUPO")).setValue(grupo);
    if (marca > 0)
        qryProdutos.paramByName(QStringLiteral("MARCA")).setValue(marca);
    qryProdutos.open();
}

void TFrmAcertaGrupo::Escolhe()
{
    if (qryProdutos.active() && !qryProdutos.isEmpty() && abreAcerta)
        abreAcerta(core::campo(qryProdutos, "CODIGO").asInteger());
}

} // namespace purchase
