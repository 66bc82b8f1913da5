// The product history.
#include "purchase/HistoricoProduto.h"

#include "purchase/RegraEstoque.h"

#include "purchase/Consulta.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace purchase {

// Keeps only a reference to dados, which must outlive this object. The one query made here serves
// both the listing and the print: Localiza fills it and preparaRelatorio passes it to the report.
TfrmHistoricoProduto::TfrmHistoricoProduto(core::TDados &dados) : qryHistorico(dados.Conexao), m_dados(dados)
{
    qryHistorico.setReadOnly(true);
}

// Puts the pickers and dates back to their starting state on each show; periodo is left as it was.
void TfrmHistoricoProduto::FormShow()
{
    const auto lista = [this](const QString &sql, const QString &primeiro) { return listaComZero(m_dados.Conexao, sql, primeiro); };
    codigos = lista(QStringLiteral("select CODIGO, cast(CODIGO as varchar(12)) from PRODUTO order by CODIGO"), QStringLiteral("0"));
    // Products without a reference are left out, so one chosen in another picker may have no entry
    // here.
    referencias = lista(QStringLiteral("select CODIGO, REFERENCIA from PRODUTO where coalesce(REFERENCIA, '') <> '' order by REFERENCIA"),
                        QStringLiteral(" Todos"));
    descricoes = lista(QStringLiteral("select CODIGO, DESCRICAO from PRODUTO order by trim(DESCRICAO)"),
                       QStringLiteral("<todos os produtos>"));
    produto = 0;
    // Read once, so that both dates come from the same day even around midnight.
    const QDate hoje = base::Clock::today();
    dataInicio = QDate(hoje.year(), hoje.month(), 1);
    dataFim = hoje;
}

void TfrmHistoricoProduto::SaiDataInicio()
{
    // An invalid date leaves the end untouched. A start of 10/02/2024 gives an end of 29/02/2024.
    if (dataInicio.isValid())
        dataFim = QDate(dataInicio.year(), dataInicio.month(), dataInicio.daysInMonth());
}

void TfrmHistoricoProduto::Localiza()
{
    qryHistorico.close();
    qryHistorico.setSql(sqlHistorico());
    // Both ends are always bound, so one statement serves every choice: product 37 gives 37 to 37,
    // none gives 0 to 1000000.
    const int de = produto > 0 ? produto : 0;
    const int ate = produto > 0 ? produto : 1000000;
    qryHistorico.paramByName(QStringLiteral("COD1")).setValue(de);
    qryHistorico.paramByName(QStringLiteral("COD2")).setValue(ate);
    qryHistorico.paramByName(QStringLiteral("DATA1")).setValue(periodo ? dataInicio : QDate(1000, 1, 1));
    qryHistorico.paramByName(QStringLiteral("DATA2")).setValue(periodo ? dataFim : QDate(9999, 12, 31));
    qryHistorico.open();
}

void TfrmHistoricoProduto::preparaRelatorio(report::Report &relatorio)
{
    // Read again here, so that the print follows the current choices and not the last listing.
    Localiza();
    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelHistoricoProduto.fr3"));
    relatorio.setDataset(QStringLiteral("frxDBHistorico"), report::fromDataset(qryHistorico));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
}

void TfrmHistoricoProduto::Imprimir()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace purchase
