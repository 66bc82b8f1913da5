// The list report of the road CT-e: the template "ListadeCTE.fr3" of the program's Relatorio
// folder when it is there, else the built-in design of the same report (the template's own text,
// kept here so that a missing file never leaves the user without the report).
#include "transport/ConsCTeRodo.h"

#include "core/Dados.h"
#include "platform/db/Query.h"
#include "platform/report/DbSource.h"
#include "platform/report/Engine.h"

namespace transport {

using namespace Qt::StringLiterals;

namespace {

// Prepares the printed list of road CT-e by joining a page design with two open queries, one for
// the rows and one for the company in the header. The rows come from the same select as the screen
// list, so the report repeats its filter and order. The design finds its data by dataset and field
// names, and these names tie together the text below, an external template and the calls that hand
// over the queries. Nothing is shown or printed here: the engine is left loaded and supplied for
// the caller.
const char kDesenhoEmbutido[] = R"fr3(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="6.9" DotMatrixReport="False" PreviewOptions.Buttons="4095" PreviewOptions.Zoom="1" PrintOptions.Printer="Default" ReportOptions.Name="RELATÓRIO DE CT-e" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">
  <Datasets>
    <item DataSet="frxDBEmpresa" DataSetName="frxDBEmpresa"/>
    <item DataSet="frxDBDataset1" DataSetName="frxDBDataset1"/>
  </Datasets>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5" ColumnWidth="0" ColumnPositions.Text="" HGuides.Text="" VGuides.Text="">
    <TfrxPageHeader Name="PageHeader1" FillType="ftBrush" Height="105.82684" Left="0" Top="18.89765" Width="755.9052">
      <TfrxShapeView Name="Shape1" Left="0" Top="0" Width="755.9052" Height="102.04731" Frame.Color="8421504"/>
      <TfrxPictureView Name="Logo" Left="4" Top="4" Width="94" Height="94" DataField="LOGOMARCA" DataSet="frxDBEmpresa" DataSetName="frxDBEmpresa" HightQuality="False" Transparent="False" TransparentColor="16777215"/>
      <TfrxMemoView Name="MemoFantasia" Left="105.8" Top="3.8" Width="642" Height="22.7" Font.Charset="1" Font.Color="0" Font.Height="-19" Font.Name="Arial" Font.Style="1" ParentFont="False" Text="[frxDBEmpresa.&#34;FANTASIA&#34;]"/>
      <TfrxMemoView Name="MemoRazao" Left="105.8" Top="26.5" Width="642" Height="17" Font.Charset="1" Font.Color="0" Font.Height="-12" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="[frxDBEmpresa.&#34;RAZAO&#34;]"/>
      <TfrxMemoView Name="MemoEndereco" Left="105.8" Top="43.5" Width="642" Height="17" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="END: [frxDBEmpresa.&#34;ENDERECO&#34;], [frxDBEmpresa.&#34;NUMERO&#34;] - [frxDBEmpresa.&#34;BAIRRO&#34;] - [frxDBEmpresa.&#34;CIDADE&#34;]/[frxDBEmpresa.&#34;UF&#34;]"/>
      <TfrxMemoView Name="MemoFone" Left="105.8" Top="60.5" Width="642" Height="17" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="FONE: [frxDBEmpresa.&#34;FONE&#34;]   EMAIL: [frxDBEmpresa.&#34;EMAIL&#34;]"/>
      <TfrxMemoView Name="MemoTitulo" Left="105.8" Top="79.4" Width="642" Height="20" Font.Charset="1" Font.Color="0" Font.Height="-15" Font.Name="Arial" Font.Style="1" HAlign="haCenter" ParentFont="False" Text="RELATÓRIO DE CT-e"/>
    </TfrxPageHeader>
    <TfrxColumnHeader Name="ColumnHeader1" FillType="ftBrush" Height="22.7" Left="0" Top="147.4" Width="755.9052">
      <TfrxMemoView Name="Cab0" Left="0" Top="3.8" Width="70" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="1" Fill.BackColor="15790320" Frame.Typ="15" ParentFont="False" Text="Nº CTE"/>
      <TfrxMemoView Name="Cab1" Left="70" Top="3.8" Width="80" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="1" Fill.BackColor="15790320" Frame.Typ="15" ParentFont="False" Text="EMISSÃO"/>
      <TfrxMemoView Name="Cab2" Left="150" Top="3.8" Width="130" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="1" Fill.BackColor="15790320" Frame.Typ="15" ParentFont="False" Text="PROTOCOLO"/>
      <TfrxMemoView Name="Cab3" Left="280" Top="3.8" Width="100" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="1" Fill.BackColor="15790320" Frame.Typ="15" HAlign="haRight" ParentFont="False" Text="TOTAL"/>
      <TfrxMemoView Name="Cab4" Left="380" Top="3.8" Width="375.9052" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="1" Fill.BackColor="15790320" Frame.Typ="15" ParentFont="False" Text="CHAVE"/>
    </TfrxColumnHeader>
    <TfrxGroupHeader Name="GroupHeader1" FillType="ftBrush" Height="22" Left="0" Top="192.8" Width="755.9052" Condition="frxDBDataset1.&#34;SITUACAO_TEXTO&#34;">
      <TfrxMemoView Name="MemoSituacao" Left="0" Top="2" Width="755.9" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Arial" Font.Style="1" ParentFont="False" Text="SITUAÇÃO&#62;&#62;[frxDBDataset1.&#34;SITUACAO_TEXTO&#34;]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" FillType="ftBrush" Height="18.9" Left="0" Top="245" Width="755.9052" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" RowCount="0">
      <TfrxMemoView Name="Campo0" Left="0" Top="0" Width="70" Height="18.9" DataField="NUMERO" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="[frxDBDataset1.&#34;NUMERO&#34;]"/>
      <TfrxMemoView Name="Campo1" Left="70" Top="0" Width="80" Height="18.9" DataField="DATA" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="[frxDBDataset1.&#34;DATA&#34;]"/>
      <TfrxMemoView Name="Campo2" Left="150" Top="0" Width="130" Height="18.9" DataField="PROTOCOLO" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="[frxDBDataset1.&#34;PROTOCOLO&#34;]"/>
      <TfrxMemoView Name="Campo3" Left="280" Top="0" Width="100" Height="18.9" DataField="VALOR_SERVICO" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" DisplayFormat.FormatStr="#,##0.00" DisplayFormat.Kind="fkNumeric" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" HAlign="haRight" ParentFont="False" Text="[frxDBDataset1.&#34;VALOR_SERVICO&#34;]"/>
      <TfrxMemoView Name="Campo4" Left="380" Top="0" Width="375.9052" Height="18.9" DataField="CHAVE" DataSet="frxDBDataset1" DataSetName="frxDBDataset1" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" ParentFont="False" Text="[frxDBDataset1.&#34;CHAVE&#34;]"/>
    </TfrxMasterData>
    <TfrxGroupFooter Name="GroupFooter1" FillType="ftBrush" Height="24" Left="0" Top="295" Width="755.9052">
      <TfrxMemoView Name="MemoRotuloSituacao" Left="0" Top="2" Width="280" Height="18.9" Font.Charset="1" Font.Color="0" Font.Height="-12" Font.Name="Arial" Font.Style="1" Frame.Typ="4" HAlign="haRight" ParentFont="False" Text="Total --&#62;"/>
      <TfrxMemoView Name="MemoTotalSituacao" Left="280" Top="2" Width="100" Height="18.9" DisplayFormat.FormatStr="#,##0.00" DisplayFormat.Kind="fkNumeric" Font.Charset="1" Font.Color="0" Font.Height="-12" Font.Name="Arial" Font.Style="1" Frame.Typ="4" HAlign="haRight" ParentFont="False" Text="[SUM(&#60;frxDBDataset1.&#34;VALOR_SERVICO&#34;&#62;,MasterData1)]"/>
    </TfrxGroupFooter>
    <TfrxReportSummary Name="ReportSummary1" FillType="ftBrush" Height="28" Left="0" Top="325" Width="755.9052">
      <TfrxMemoView Name="MemoRotuloGeral" Left="0" Top="4" Width="280" Height="20" Font.Charset="1" Font.Color="0" Font.Height="-14" Font.Name="Arial" Font.Style="1" Frame.Typ="4" HAlign="haRight" ParentFont="False" Text="Total --&#62;"/>
      <TfrxMemoView Name="MemoTotalGeral" Left="280" Top="4" Width="100" Height="20" DisplayFormat.FormatStr="#,##0.00" DisplayFormat.Kind="fkNumeric" Font.Charset="1" Font.Color="0" Font.Height="-14" Font.Name="Arial" Font.Style="1" Frame.Typ="4" HAlign="haRight" ParentFont="False" Text="[SUM(&#60;frxDBDataset1.&#34;VALOR_SERVICO&#34;&#62;,MasterData1)]"/>
    </TfrxReportSummary>
    <TfrxPageFooter Name="PageFooter1" FillType="ftBrush" Height="22.67718" Left="0" Top="380" Width="755.9052">
      <TfrxMemoView Name="MemoEmissao" Left="0" Top="3.77953" Width="378" Height="18.89765" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" Frame.Typ="4" ParentFont="False" Text="Emissão: [Date]  [Time]"/>
      <TfrxSysMemoView Name="MemoPagina" Left="378" Top="3.77953" Width="377.9052" Height="18.89765" Font.Charset="1" Font.Color="0" Font.Height="-11" Font.Name="Arial" Font.Style="0" Frame.Typ="4" HAlign="haRight" ParentFont="False" Text="Página: [Page#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)fr3";

} // namespace

// Works wholly on objects the caller owns: the engine and the two queries are filled in place, and
// both queries are left open on return. Opening comes first, then the design, then the datasets
// under the names the design uses. An empty list is not refused; the report is then prepared
// without detail rows.
void PreparaRelatorioCTe(core::TDados &dados, const FiltroCTeRodo &filtro, report::Engine &engine, db::Query &lista,
                         db::Query &empresa)
{
    // Building on SelectDaLista also supplies SITUACAO_TEXTO, which the built-in design uses as
    // its group condition. Since the filter fixes one status, all rows fall into a single group,
    // and the group's total equals the grand total. A select spanning several statuses would have
    // to be ordered by status first, or the group header would repeat at each change.
    const SelectCTeRodo s = SelectDaLista(filtro, dados.idEmpresa);
    // The query belongs to the caller and may still be open from an earlier report, so it is
    // closed before it gets new SQL and values.
    lista.close();
    lista.setSql(s.sql);
    // The set of parameters depends on the filter, so the names are taken from the map and not
    // written out here. EMPRESA, DE, ATE and SITUACAO are always in it, while BUSCA is there only
    // when the search added a condition. With the number column and "12" typed, five values are
    // set; with an empty search, four.
    for (auto it = s.parametros.cbegin(); it != s.parametros.cend(); ++it)
        lista.paramByName(it.key()).setValue(it.value());
    // Opened only after every parameter has its value, because the values are part of what the
    // select runs with.
    lista.open();
    empresa.close();
    // All columns are read because the design chooses what it prints. The built-in header uses
    // LOGOMARCA, FANTASIA, RAZAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE and EMAIL, and an
    // external template may use others. Narrowing the select would have to take both into account.
    empresa.setSql(u"select * from EMPRESA where CODIGO = :E"_s);
    empresa.paramByName(u"E"_s).setAsInteger(dados.idEmpresa);
    empresa.open();
    // The external file has priority, so the layout can be changed without a new build, and the
    // embedded text is loaded only when this call returns false. A change to the fields or dataset
    // names must therefore be made in both designs. The embedded text starts right at the opening
    // of its raw string, because an XML declaration must be the very first thing in a document.
    if (!engine.loadFromFile(u"Relatorio/ListadeCTE.fr3"_s))
        engine.loadFromText(QByteArray(kDesenhoEmbutido), u"ListadeCTE.fr3"_s);
    // The name must match the DataSet attributes and the bracketed expressions of the design
    // exactly. The detail band runs through this dataset, and both SUM expressions add up its
    // VALOR_SERVICO, the same column that TotalDaLista sums for the screen.
    engine.setDataset(u"frxDBDataset1"_s, report::fromDataset(lista));
    // Feeds the page header only, which prints the logo, names, address and contact data of the
    // current company. It is kept apart from the rows because both sources have a NUMERO field:
    // here it is the street number, in the list the number of the CT-e.
    engine.setDataset(u"frxDBEmpresa"_s, report::fromDataset(empresa));
}

} // namespace transport
