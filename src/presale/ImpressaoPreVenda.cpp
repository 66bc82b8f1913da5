// The print chooser's logic: the ticket's data sets, the template of the type, preview or print.
#include "presale/ImpressaoPreVenda.h"

#include "presale/ConfigPreVenda.h"
#include "presale/SituacaoPreVenda.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace presale {

namespace {

// The layout the window carries: printed for another type and when a template file is missing.
const char kDesenhoProprio[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.9" ReportOptions.Name="PRÉ-VENDA">
  <Datasets>
    <item DataSet="frxDBEmpresa" DataSetName="frxDBEmpresa"/>
    <item DataSet="frxDBPreM" DataSetName="frxDBPreM"/>
    <item DataSet="frxDBPreD" DataSetName="frxDBPreD"/>
  </Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="80" PaperHeight="297" PaperSize="256" LeftMargin="3" RightMargin="3" TopMargin="3" BottomMargin="3">
    <TfrxReportTitle Name="Titulo" Height="64" Left="0" Top="0" Width="279.7">
      <TfrxMemoView Name="Fantasia" Left="0" Top="0" Width="279.7" Height="16" Font.Height="-12" Font.Name="Arial" Font.Style="1" HAlign="haCenter" Text="[frxDBEmpresa.&#34;FANTASIA&#34;]"/>
      <TfrxMemoView Name="Numero" Left="0" Top="18" Width="279.7" Height="14" Font.Height="-11" Font.Name="Arial" Font.Style="1" HAlign="haCenter" Text="PRÉ-VENDA Nº [frxDBPreM.&#34;CODIGO&#34;] - [frxDBPreM.&#34;STATUS&#34;]"/>
      <TfrxMemoView Name="Cliente" Left="0" Top="34" Width="279.7" Height="14" Font.Height="-9" Font.Name="Arial" Text="CLIENTE: [frxDBPreM.&#34;RAZAO&#34;]"/>
      <TfrxMemoView Name="Vendedor" Left="0" Top="48" Width="279.7" Height="14" Font.Height="-9" Font.Name="Arial" Text="VENDEDOR: [frxDBPreM.&#34;VENDEDOR&#34;]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Linhas" Height="14" Left="0" Top="80" Width="279.7" DataSet="frxDBPreD" DataSetName="frxDBPreD" RowCount="0">
      <TfrxMemoView Name="Produto" Left="0" Top="0" Width="180" Height="14" Font.Height="-9" Font.Name="Arial" Text="[frxDBPreD.&#34;QTD&#34;] x [frxDBPreD.&#34;PRODUTO&#34;]"/>
      <TfrxMemoView Name="Total" Left="180" Top="0" Width="99.7" Height="14" Font.Height="-9" Font.Name="Arial" HAlign="haRight" DisplayFormat.FormatStr="#,##0.00" DisplayFormat.Kind="fkNumeric" Text="[frxDBPreD.&#34;TOTAL&#34;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="Resumo" Height="16" Left="0" Top="110" Width="279.7">
      <TfrxMemoView Name="TotalGeral" Left="0" Top="0" Width="279.7" Height="16" Font.Height="-11" Font.Name="Arial" Font.Style="1" HAlign="haRight" DisplayFormat.FormatStr="#,##0.00" DisplayFormat.Kind="fkNumeric" Text="TOTAL: [frxDBPreM.&#34;TOTAL&#34;]"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>
)";

} // namespace

// Prepares the two queries behind a printed ticket; Imprimir later binds both to iCodPreVenda and
// hands them to the report. The queries take their connection from the parameter and not from
// m_dados, which is declared after them and so is initialised last.
TfrmImpressaoPreVenda::TfrmImpressaoPreVenda(core::TDados &dados)
    : qryPreVendaM(dados.Conexao), qryPreVendaD(dados.Conexao), m_dados(dados)
{
    // The left joins keep the ticket's row even when it has no matching client or seller; those
    // fields are then null. The alias VENDEDOR and the columns of M.* are field names that the
    // built-in layout refers to, so renaming one here means changing the layout as well.
    qryPreVendaM.setSql(QStringLiteral("select P.RAZAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.UF, P.EMAIL1, P.FONE1, "
                                       "P.FONE2, P.CELULAR1, P.CELULAR2, V.NOME VENDEDOR, M.*, ")
                        + statusSql()
                        + QStringLiteral(" from PRE_VENDA_MASTER M left join PESSOA P on P.CODIGO=M.ID_CLIENTE "
                                         "left join VENDEDORES V on V.CODIGO=M.FK_VENDEDOR where M.CODIGO=:CODIGO"));
    qryPreVendaM.setReadOnly(true);
    // Lines come in ITEM order, the order in which the report prints them. The description is read
    // from PRODUTO under the alias PRODUTO, the name the layout's line band uses, and the left
    // join keeps a line whose product row is gone.
    qryPreVendaD.setSql(QStringLiteral("select D.CODIGO, D.FK_PREVENDA, D.ITEM, D.ID_PRODUTO, PR.DESCRICAO PRODUTO, D.UNIDADE, "
                                       "D.QTD, D.PRECO, D.VALOR_ITEM, D.VDESCONTO, D.PVDESCONTO, D.TOTAL, D.SITUACAO, "
                                       "D.SUBTOTAL, D.FK_GRADE from PRE_VENDA_DETALHE D "
                                       "left join PRODUTO PR on PR.CODIGO=D.ID_PRODUTO where D.FK_PREVENDA=:CODIGO order by D.ITEM"));
    qryPreVendaD.setReadOnly(true);
}

QString TfrmImpressaoPreVenda::modelo(int tipo)
{
    if (tipo == 0)
        return QStringLiteral("\\Relatorio\\RelPreVendaCupom2.fr3");
    if (tipo == 1)
        return QStringLiteral("\\Relatorio\\RelPreVendaA4.fr3");
    // An empty name tells Imprimir that the type has no template, for instance for type 2.
    return {};
}

// Runs in a fixed order: load the ticket, bind the data sets, choose the layout, prepare, ask,
// then preview or print. A base::Error from one of these steps ends the job and is shown in the
// dialog at the end, so the caller gets no result and no exception.
void TfrmImpressaoPreVenda::Imprimir(int tipo)
{
    try {
        for (db::Query *q : {&qryPreVendaM, &qryPreVendaD}) {
            // Closing first makes the open below run the query again with the current code, so a
            // second print shows the ticket as it is now stored.
            q->close();
            q->paramByName(QStringLiteral("CODIGO")).setAsInteger(iCodPreVenda);
            q->open();
        }
        std::unique_ptr<report::Report> relatorio = report::createReport();
        // The three names must match the DataSet names inside the layouts, or their fields find no
        // data. The company data comes from the data module's shared query, the other two from
        // this object's own queries.
        relatorio->setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
        relatorio->setDataset(QStringLiteral("frxDBPreM"), report::fromDataset(qryPreVendaM));
        relatorio->setDataset(QStringLiteral("frxDBPreD"), report::fromDataset(qryPreVendaD));
        // The checks run left to right and stop at the first that fails: type 2 never looks for a
        // file, and a template that exists but does not load also falls back to the built-in
        // layout.
        const QString arquivo = modelo(tipo);
        // A missing template is no error: the window's own layout prints instead.
        if (arquivo.isEmpty() || !report::templateExists(arquivo) || !relatorio->loadFromFile(arquivo))
            relatorio->loadFromText(QByteArray(kDesenhoProprio), QStringLiteral("PreVenda"));
        relatorio->prepare();
        // Works on a local copy, so falling back to the default printer leaves the saved setting
        // empty and the default is asked for again at the next print. With no impressoraPadrao
        // installed the name stays empty; calling an empty std::function would throw
        // std::bad_function_call, which the handler below is not written for.
        QString impressora = sImpressora;
        if (impressora.isEmpty() && impressoraPadrao)
            impressora = impressoraPadrao();
        // The question comes before the preview too, not just before paper. A no leaves without
        // output and without a message.
        if (bImprimir && !ui::dialogs().question(QStringLiteral("Deseja Imprimir Pré Venda?"), QStringLiteral("Confirmação")))
            return;
        // The printer name matters for direct printing only; the preview is not given it.
        if (bPreview)
            relatorio->showPreview();
        else
            relatorio->print(impressora);
    } catch (const base::Error &e) {
        ui::dialogs().error(QStringLiteral("Falha na impressão:\r\n") + e.message());
    }
}

} // namespace presale
