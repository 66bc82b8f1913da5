// The clothing-order list's commands: the same rights and approvals as the service-order list,
// and a cancel that gives back the stock of every garment line.
#include "orders/ConsOSRoupa.h"

#include "orders/CadOSRoupa.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <QFileInfo>

namespace orders {

using F = TListaOS::Filtro;

// Runs the clothing-order list on top of TListaOS, with its own searchable columns and statement.
// Novo, Alterar and Visualizar each load a TfrmCadOS_Roupa and show it through mostra; Alterar
// changes the state only in the editor's memory, and Visualizar switches the editing parts off
// first. Imprimir goes straight to the preview, with preparaRelatorio reloading the lines and
// pictures of the current order each time. aceitaTecla filters the search keys by the column in
// use.
TfrmConsOS_Roupa::TfrmConsOS_Roupa(core::TDados &dados, core::TDMEstoque &estoque)
    : TListaOS(dados, estoque,
               {{QStringLiteral("Numero"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), F::Igual},
                {QStringLiteral("Data Pedido"), QStringLiteral("DATA_INICIO"), QStringLiteral("DATA_INICIO"), F::Periodo},
                {QStringLiteral("Data Entrega"), QStringLiteral("DATA_TERMINO"), QStringLiteral("DATA_TERMINO"), F::Periodo},
                {QStringLiteral("Cliente"), QStringLiteral("NOME"), QStringLiteral("NOME"), F::Comeca},
                {QStringLiteral("Total"), QStringLiteral("TOTAL_GERAL"), QStringLiteral("TOTAL_GERAL"), F::MaiorIgual}}),
      qryDetalhe(dados.Conexao), qryImagem(dados.Conexao)
{
    // The left join keeps a line in the print even when its product is not found; PRODUTO is then
    // null.
    qryDetalhe.setSql(QStringLiteral("select D.*, P.DESCRICAO PRODUTO from OS_DETALHE D left join PRODUTO P on P.CODIGO = D.FK_PRODUTO "
                                     "where D.FK_OS_MASTER = :OS order by D.CODIGO"));
    qryImagem.setSql(QStringLiteral("select * from OS_IMAGEM where FK_OS_MASTER = :OS order by ITEM"));
    qryDetalhe.setReadOnly(true);
    qryImagem.setReadOnly(true);
}

TfrmConsOS_Roupa::~TfrmConsOS_Roupa() = default;

// The coalesce calls matter because one null would make the whole concatenation or subtraction
// null. RAZAO joins the customer's name and NOME_TIME, so an order with just one of them still
// shows it. SALDO_RESTANTE for a TOTAL_GERAL of 500 and TOTAL_PRODUTOS of 200 is 300; with
// TOTAL_PRODUTOS null it is 500. The period applies to DATA_INICIO, and TTOTAL repeats the
// filtered list's total on every row.
QString TfrmConsOS_Roupa::sqlLista() const
{
    return QStringLiteral("select OS.*, TT.DESCRICAO TIPOTECIDO, P.DESCRICAO PRODUTO, coalesce(C.RAZAO, '') || coalesce(OS.NOME_TIME, '') "
                          "RAZAO, coalesce(OS.TOTAL_GERAL, 0) - coalesce(OS.TOTAL_PRODUTOS, 0) SALDO_RESTANTE, "
                          "sum(OS.TOTAL_GERAL) over () TTOTAL from OS_MASTER OS left join TIPO_TECIDO TT on TT.CODIGO = "
                          "OS.FK_TIPO_TECIDO left join PRODUTO P on P.CODIGO = OS.FK_PRODUTO left join PESSOA C on C.CODIGO = "
                          "OS.FK_CLIENTE where OS.CODIGO > 0 and OS.FK_EMPRESA = :EMPRESA and OS.DATA_INICIO between :DATA1 "
                          "and :DATA2 /*where*/ /*ordem*/");
}

void TfrmConsOS_Roupa::FormShow()
{
    lblEmpresa = QStringLiteral("Empresa: ") + core::campo(m_dados.qryEmpresa, "FANTASIA").asString();
    // Opened sorted by number, ascending, as created.
    lblLocalizar = QStringLiteral("Localizar <<") + colunas()[0].titulo + QStringLiteral(">>");
    // The title is marked by hand here, without a TitleClick, so the sort order stays as it was.
    titulos[0] = QStringLiteral(">>") + colunas()[0].titulo;
    AtualizaLista();
}

// Number search takes digits only; total search also takes the decimal comma, so 1250,50 can be
// typed but 1250.50 loses its point. Other columns accept any key.
bool TfrmConsOS_Roupa::aceitaTecla(QChar c) const
{
    const QString campo = colunas()[size_t(coluna)].campo;
    if (campo == QLatin1String("CODIGO"))
        return c.isDigit();
    if (campo == QLatin1String("TOTAL_GERAL"))
        return c.isDigit() || c == QLatin1Char(',');
    return true;
}

// FormShow runs even when no mostraEditor is installed, so the editor is prepared either way. It
// lives only until the calling command returns.
void TfrmConsOS_Roupa::mostra(TfrmCadOS_Roupa &editor)
{
    editor.FormShow();
    if (mostraEditor)
        mostraEditor(editor);
}

void TfrmConsOS_Roupa::Novo()
{
    if (!btnNovoVisivel)
        return;
    TfrmCadOS_Roupa editor(m_dados, m_estoque);
    editor.novo(m_dados.Numerador(QStringLiteral("OS_MASTER"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    mostra(editor);
    Atualizar();
}

void TfrmConsOS_Roupa::Alterar()
{
    if (!btnAlterarVisivel)
        return;
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    const QString situacao = situacaoAtual();
    if (alteracaoRecusada(situacao))
        return;
    // A refused approval still refreshes the list, but no editor is created and the order is not
    // touched.
    if (situacao == QLatin1String("F") && !aprovado()) {
        Atualizar();
        return;
    }
    TfrmCadOS_Roupa editor(m_dados, m_estoque);
    if (!editor.abre(codigo))
        return;
    // Reopened in the editor only: stored with its next store of the header (no stock moves
    // with a clothing order's state), so closing it unsaved leaves the order as it was.
    editor.os[QStringLiteral("SITUACAO")] = QStringLiteral("A");
    // Compares the state read from the list, since the editor's copy was just overwritten with
    // 'A'. Coming from 'F' the editor counts as changed even if nothing is typed; coming from 'A'
    // it keeps the flag it had after abre.
    editor.modificado = editor.modificado || situacao != QLatin1String("A");
    mostra(editor);
    Atualizar();
}

void TfrmConsOS_Roupa::Visualizar()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    TfrmCadOS_Roupa editor(m_dados, m_estoque);
    if (!editor.abre(codigo))
        return;
    // The list is not refreshed afterwards, as the editor is shown with its editing parts
    // disabled.
    editor.btnFinalizarHabilitado = editor.pnlTotaisHabilitado = editor.paginasHabilitadas = false;
    editor.pnlGerarHabilitado = false;
    editor.gradeSomenteLeitura = true;
    mostra(editor);
}

void TfrmConsOS_Roupa::Imprimir()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    comOrdemAtual([&](int) {
        preparaRelatorio(*relatorio);
        relatorio->showPreview();
    });
}

void TfrmConsOS_Roupa::preparaRelatorio(report::Report &relatorio)
{
    const int codigo = codigoAtual();
    // Both queries take the same order number and must be closed first, so that the open fetches
    // this order's rows.
    for (db::Query *q : {&qryDetalhe, &qryImagem}) {
        q->close();
        q->paramByName(QStringLiteral("OS")).setValue(codigo);
        q->open();
    }
    relatorio.loadFromFile(QStringLiteral("\\Relatorio\\RelOS_Roupas.fr3"));
    // The first picture and the one after it; one picture fills both places.
    QStringList caminhos;
    // Follows the ITEM order and stops at two: pictures a, b and c give a and b.
    for (qryImagem.first(); !qryImagem.eof() && caminhos.size() < 2; qryImagem.next())
        caminhos << core::campo(qryImagem, "CAMINHO").asString();
    if (caminhos.size() == 1)
        caminhos << caminhos[0];
    // The loop above moved the cursor, so it goes back to the first picture before the report
    // receives the dataset.
    qryImagem.first();
    for (int i = 0; i < 2; ++i) {
        // The index is tested before the path is read, because the list is empty for an order
        // without pictures. LOGO1 and LOGO2 are both set every time, with an empty text when there
        // is no picture or its file does not exist on this machine.
        const QString caminho = i < caminhos.size() && QFileInfo::exists(caminhos[i]) ? caminhos[i] : QString();
        relatorio.setVariable(QStringLiteral("LOGO%1").arg(i + 1), caminho);
    }
    relatorio.setVariable(QStringLiteral("OS"), QStringLiteral("OS %1").arg(codigo));
    relatorio.setDataset(QStringLiteral("frxDBOS_Master"), report::fromDataset(qryOS));
    relatorio.setDataset(QStringLiteral("frxDBOS_Detalhe"), report::fromDataset(qryDetalhe));
    relatorio.setDataset(QStringLiteral("frxDBOS_Imagem"), report::fromDataset(qryImagem));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
}

} // namespace orders
