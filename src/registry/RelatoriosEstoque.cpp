// The main window's listings: one query each, the company for the header, the kits with their
// components as master and detail.
#include "registry/RelatoriosEstoque.h"

#include "core/Dados.h"

#include "platform/base/Error.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <memory>

namespace registry {

namespace {

// Turns a main-window menu item into a printed listing. A table ties each item name to its
// template, its dataset name in the report and the query member that feeds it, so one path serves
// them all. The constructor only sets the SQL; prepara looks the item up, reopens the company and
// the listing's query, and binds them to the loaded template, and imprime then shows the preview.
// The kit listing alone also needs a detail query that follows its master.
struct Listagem {
    const char *item;
    const char *modelo;
    const char *dataset;
    db::Query RelatoriosEstoque::*consulta;
};

// The kits' row names only the master query; prepara recognises that query by its address and adds
// the components itself. The order here is the order itens returns.
const Listagem kListagens[] = {
    {"MnListaSPCCCF", "RelRestricoes.fr3", "frxDBRestricoes", &RelatoriosEstoque::qryClientesRestricoes},
    {"MnEstoqueNegativo", "RelEstoqueNegativoR.fr3", "frxDBEstoqueNegativoR", &RelatoriosEstoque::qryEstoqueReal},
    {"MnEstoqueMinimo", "RelEstoqueMinimo.fr3", "frxDBEstoqueMinimo", &RelatoriosEstoque::qryEstoqueMinimo},
    {"MnListaConfEstoque", "RelEstoqueConf.fr3", "frxDBConferencia", &RelatoriosEstoque::qryConferencia},
    {"MnRelatoriodeEstoqueGrade", "RelEstoqueGrade.fr3", "frxDBEstoqueGrade", &RelatoriosEstoque::qryEstoqueGrade},
    {"MnRelatoriodeEstoqueComposicao", "RelEstoqueComposicao.fr3", "frxDBComposicao_M", &RelatoriosEstoque::qryComposicao_M},
};

// The comparison is exact, case included. An unknown item gives null, which modelo turns into an
// empty string and prepara into an error.
const Listagem *listagem(const QString &item)
{
    for (const Listagem &l : kListagens)
        if (item == QLatin1String(l.item))
            return &l;
    return nullptr;
}

} // namespace

RelatoriosEstoque::RelatoriosEstoque(core::TDados &dados)
    : qryClientesRestricoes(dados.Conexao), qryEstoqueReal(dados.Conexao), qryEstoqueMinimo(dados.Conexao),
      qryConferencia(dados.Conexao), qryEstoqueGrade(dados.Conexao), qryComposicao_M(dados.Conexao), qryComposicao_D(dados.Conexao),
      qryEmpresa(dados.Conexao), m_dados(dados)
{
    // The brackets tie SPC to customers only: a person with CCF = 'S' is listed even when CLI is
    // not 'S'.
    qryClientesRestricoes.setSql(
        QStringLiteral("select * from PESSOA where (CLI = 'S' and SPC = 'S') or CCF = 'S' order by RAZAO"));
    qryEstoqueReal.setSql(QStringLiteral("select * from PRODUTO where QTD_ATUAL < 0 order by DESCRICAO"));
    // Strictly below: with QTD_MIN 5, a product holding 4 is listed and one holding 5 is not. A
    // null in either column keeps the product out.
    qryEstoqueMinimo.setSql(QStringLiteral("select * from PRODUTO where QTD_ATUAL < QTD_MIN order by DESCRICAO"));
    qryConferencia.setSql(QStringLiteral("select * from PRODUTO where ATIVO = 'S' order by DESCRICAO"));
    // The left join keeps a product marked GRADE = 'S' that has no variant rows; it prints once
    // with GRADE, QTD and PRECO null.
    qryEstoqueGrade.setSql(QStringLiteral("select P.CODIGO, P.DESCRICAO, G.DESCRICAO GRADE, G.QTD, G.PRECO from PRODUTO P "
                                          "left join PRODUTO_GRADE G on G.FK_PRODUTO = P.CODIGO where P.GRADE = 'S' "
                                          "order by P.DESCRICAO"));
    qryComposicao_M.setSql(QStringLiteral("select CODIGO, DESCRICAO, QTD_ATUAL, PR_VENDA from PRODUTO where COMPOSICAO = 'S' "
                                          "order by DESCRICAO"));
    qryComposicao_D.setSql(QStringLiteral("select C.ID_PRODUTO, P.DESCRICAO, C.QUANTIDADE, C.PRECO from PRODUTO_COMPOSICAO C "
                                          "left join PRODUTO P on P.CODIGO = C.ID_PRODUTO where C.FK_PRODUTO = :CODIGO "
                                          "order by P.DESCRICAO"));
    // The components follow the kit the master stands on.
    qryComposicao_D.setMaster(&qryComposicao_M, QStringLiteral("CODIGO"));
    qryEmpresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :id"));
    for (db::Query *q : {&qryClientesRestricoes, &qryEstoqueReal, &qryEstoqueMinimo, &qryConferencia, &qryEstoqueGrade,
                         &qryComposicao_M, &qryComposicao_D, &qryEmpresa})
        q->setReadOnly(true);
}

QStringList RelatoriosEstoque::itens()
{
    QStringList r;
    for (const Listagem &l : kListagens)
        r << QString::fromLatin1(l.item);
    return r;
}

QString RelatoriosEstoque::modelo(const QString &item)
{
    const Listagem *l = listagem(item);
    return l ? QString::fromLatin1(l->modelo) : QString();
}

QString RelatoriosEstoque::parametro() { return QStringLiteral(" ORDERNADO P/ DESCRIÇÃO "); }

void RelatoriosEstoque::prepara(report::Report &relatorio, const QString &item)
{
    // The item is checked before any query is touched, so an unknown one raises with the datasets
    // as they were.
    const Listagem *l = listagem(item);
    if (!l)
        throw base::Error(QStringLiteral("Relatório desconhecido: %1").arg(item));
    qryEmpresa.close();
    qryEmpresa.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    qryEmpresa.open();
    db::Query &consulta = this->*(l->consulta);
    // The detail is closed before its master is reopened, and opened again only once the master
    // stands on a kit that can supply :CODIGO. For the other listings it stays closed.
    qryComposicao_D.close();
    consulta.close();
    consulta.open();
    if (&consulta == &qryComposicao_M)
        qryComposicao_D.open();
    relatorio.loadFromFile(QString::fromLatin1(l->modelo));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(qryEmpresa));
    relatorio.setDataset(QString::fromLatin1(l->dataset), report::fromDataset(consulta));
    // Both names passed to followMasterCursor must be those the datasets were registered under, so
    // the master's literal has to match the dataset name in the kits' table row.
    if (&consulta == &qryComposicao_M) {
        relatorio.setDataset(QStringLiteral("frxDBComposicao_D"), report::fromDataset(qryComposicao_D));
        report::followMasterCursor(relatorio, QStringLiteral("frxDBComposicao_M"), qryComposicao_M, QStringLiteral("frxDBComposicao_D"));
    }
    relatorio.setVariable(QStringLiteral("PARAMETRO"), parametro());
}

void RelatoriosEstoque::imprime(const QString &item)
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    prepara(*relatorio, item);
    relatorio->showPreview();
}

} // namespace registry
