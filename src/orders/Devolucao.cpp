// The return list and its prints.
#include "orders/Devolucao.h"

#include "orders/CadDevolucao.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Format.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace orders {

using base::Currency;
using core::campo;
using F = TListaOS::Filtro;

// Lists one company's sale returns for a period, opens the return editor on them and prints a
// finalised one. The seven search columns are set up here. busca holds the selected column, the
// typed text, the period and the sort, and Filtrar joins what it yields to the state tab into one
// statement on qryDevolucao. FormCreate reads the rights and FormShow runs the first query. The
// commands work on the current row, and Novo and Alterar reload the list once the editor is left.
// A print reads the return again by its code instead of using the list's row.
TfrmDevolucao::TfrmDevolucao(core::TDados &dados, core::TDMEstoque &estoque)
    : busca({{QStringLiteral("Código"), QStringLiteral("CODIGO"), QStringLiteral("DM.CODIGO"), F::Igual},
             {QStringLiteral("NºVenda"), QStringLiteral("FK_VENDA"), QStringLiteral("DM.FK_VENDA"), F::Igual},
             {QStringLiteral("Data"), QStringLiteral("DATA"), QStringLiteral("DM.DATA"), F::Periodo},
             {QStringLiteral("Cliente"), QStringLiteral("RAZAO"), QStringLiteral("P.RAZAO"), F::ComecaOuParte},
             {QStringLiteral("Vendedor"), QStringLiteral("VENDEDOR"), QStringLiteral("V.NOME"), F::ComecaOuParte},
             {QStringLiteral("Tipo"), QStringLiteral("TIPO_DEVOLUCAO"), QStringLiteral("DM.TIPO_DEVOLUCAO"), F::ComecaOuParte},
             {QStringLiteral("Total"), QStringLiteral("TOTAL"), QStringLiteral("DM.TOTAL"), F::MaiorIgual}}),
      qryDevolucao(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    busca.titulos[1] = QStringLiteral("Nº Venda"); // until the first sort
    qryDevolucao.setReadOnly(true);
}

// Until this has run both flags are false, and Novo and Alterar return without a word. Viewing and
// printing ask for no right.
void TfrmDevolucao::FormCreate()
{
    const Direitos d = direitosDaTela(m_dados, telaDireitos());
    btnNovoVisivel = d.incluir;
    btnAlterarVisivel = d.editar;
}

void TfrmDevolucao::FormShow()
{
    busca.periodoDoMes();
    busca.coluna = -1; // sorted by "Código", ascending
    TitleClick(0);
}

// When busca.clica answers false nothing is queried and the list stays as it was.
void TfrmDevolucao::TitleClick(int i)
{
    if (busca.clica(i))
        Filtrar();
}

void TfrmDevolucao::Filtrar()
{
    const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    db::Clause where = busca.busca(porParte);
    // Tab 1 keeps state 'A' and tab 2 state 'F'. Any other index adds no condition, so the list
    // shows returns of every state.
    if (aba == 1 || aba == 2)
        where += db::Clause(QStringLiteral(" and DM.SITUACAO = :SITUACAO"), {{"SITUACAO", aba == 1 ? QStringLiteral("A") : QStringLiteral("F")}});
    // The window sum runs over all the filtered rows and repeats the result on each: returns of
    // 10.00, 20.00 and 5.50 all carry TTOTAL 35.50. The parameters are set after this call because
    // they belong to the statement it builds.
    db::applyTemplate(qryDevolucao,
                      QStringLiteral("select DM.*, V.NOME VENDEDOR, P.RAZAO, sum(DM.TOTAL) over () TTOTAL from DEVOLUCAO_MASTER DM "
                                     "left join VENDEDORES V on V.CODIGO = DM.FK_VENDEDOR left join PESSOA P on P.CODIGO = DM.FK_CLIENTE "
                                     "where DM.FKEMPRESA = :EMPRESA and DM.DATA between :D1 and :D2 /*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(busca.ordem())}});
    qryDevolucao.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryDevolucao.paramByName(QStringLiteral("D1")).setAsDate(busca.inicio());
    qryDevolucao.paramByName(QStringLiteral("D2")).setAsDate(busca.fim());
    qryDevolucao.open();
    // TTOTAL can be read from whichever row is current, but an empty result has no row, so the
    // total is then a zero amount.
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryDevolucao.isEmpty() ? Currency() : campo(qryDevolucao, "TTOTAL").asCurrency());
}

// Answers 0 for a closed or an empty list; the callers take 0 as "no return selected".
int TfrmDevolucao::codigoAtual()
{
    return qryDevolucao.active() && !qryDevolucao.isEmpty() ? int(campo(qryDevolucao, "CODIGO").asInteger()) : 0;
}

void TfrmDevolucao::Atualizar()
{
    // Read before Filtrar, which reopens the query and so loses the current row. A return that no
    // longer fits the filter is not found again.
    const int codigo = codigoAtual();
    Filtrar();
    if (codigo > 0)
        qryDevolucao.locate(QStringLiteral("CODIGO"), codigo);
}

// The reload comes after the editor has been left, and also when no mostraEditor is installed.
void TfrmDevolucao::mostra(TfrmCadDevolucao &editor)
{
    if (mostraEditor)
        mostraEditor(editor);
    Atualizar();
}

void TfrmDevolucao::Novo()
{
    if (!btnNovoVisivel)
        return;
    TfrmCadDevolucao editor(m_dados, m_estoque);
    editor.novo();
    // The refresh inside mostra goes back to the row that was current before, so the new return
    // has to be looked up afterwards.
    mostra(editor);
    // The return just saved is the current row.
    if (editor.codigo > 0)
        qryDevolucao.locate(QStringLiteral("CODIGO"), editor.codigo);
}

void TfrmDevolucao::Alterar()
{
    if (!btnAlterarVisivel || codigoAtual() <= 0)
        return;
    if (campo(qryDevolucao, "SITUACAO").asString() == QLatin1String("F")) {
        ui::dialogs().information(QStringLiteral("Devolução FINALIZADA não pode ser alterada!"));
        return;
    }
    TfrmCadDevolucao editor(m_dados, m_estoque);
    if (editor.abre(codigoAtual(), false))
        mostra(editor);
}

// Needs no right and accepts a return in any state. The list is not reloaded, unlike after Novo
// and Alterar.
void TfrmDevolucao::Visualizar()
{
    if (codigoAtual() <= 0)
        return;
    TfrmCadDevolucao editor(m_dados, m_estoque);
    if (editor.abre(codigoAtual(), true) && mostraEditor)
        mostraEditor(editor);
}

void TfrmDevolucao::Imprimir()
{
    pnlImpressaoVisivel = true;
}

bool TfrmDevolucao::preparaRelatorio(report::Report &relatorio, bool bobina)
{
    // With no return selected the code is 0 and the same message is told; the test on the code
    // comes first, so SITUACAO is not read from an empty list.
    const int codigo = codigoAtual();
    if (codigo <= 0 || campo(qryDevolucao, "SITUACAO").asString() != QLatin1String("F")) {
        ui::dialogs().information(QStringLiteral("Só é permitido a impressão de Devolução Fechada!"));
        return false;
    }
    // These queries are locals and end with this method, while Imprime shows the preview after it
    // has returned. That is why the report is given snapshots and not datasets that still read
    // from the queries.
    db::Query pv(m_dados.Conexao), itens(m_dados.Conexao), empresa(m_dados.Conexao);
    pv.setSql(QStringLiteral("select DM.*, V.NOME VENDEDOR, P.RAZAO from DEVOLUCAO_MASTER DM left join VENDEDORES V on V.CODIGO = DM.FK_VENDEDOR "
                             "left join PESSOA P on P.CODIGO = DM.FK_CLIENTE where DM.CODIGO = :C"));
    itens.setSql(QStringLiteral("select D.*, P.DESCRICAO, P.UNIDADE from DEVOLUCAO_DETALHE D left join PRODUTO P on P.CODIGO = D.FK_PRODUTO "
                                "where D.FK_DEVOLUCAO = :C order by D.CODIGO"));
    empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :C"));
    for (db::Query *q : {&pv, &itens})
        q->paramByName(QStringLiteral("C")).setAsInteger(codigo);
    // The company is looked up by its own code, not by the return's, so it stays out of the loop
    // above.
    empresa.paramByName(QStringLiteral("C")).setAsInteger(m_dados.idEmpresa);
    for (db::Query *q : {&pv, &itens, &empresa})
        q->open();
    relatorio.loadFromFile(bobina ? QStringLiteral("\\Relatorio\\RelDevolucao80mm.fr3") : QStringLiteral("\\Relatorio\\RelDevolucao.fr3"));
    relatorio.setDataset(QStringLiteral("frxDBPV"), report::Table::snapshot(*report::fromDataset(pv)));
    relatorio.setDataset(QStringLiteral("frxDBItens"), report::Table::snapshot(*report::fromDataset(itens)));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::Table::snapshot(*report::fromDataset(empresa)));
    return true;
}

void TfrmDevolucao::Imprime(bool bobina)
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    if (preparaRelatorio(*relatorio, bobina))
        relatorio->showPreview();
}

} // namespace orders
