// The sales list. A cancel is one unit of work: the state, the money rows, the serial numbers
// and the stock go back together or not at all, and only what the sale moved comes back (not a
// line cancelled on its own, nor a line taken from a service order, whose stock moved with it).
#include "orders/PedidoVenda.h"

#include "orders/CadDevolucao.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMImpressao.h"
#include "core/Dados.h"
#include "core/FrmEmail.h"
#include "sale/Comandas.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/FormatDecimal.h"
#include "platform/base/Paths.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace orders {

using base::Currency;
using core::campo;
using F = TListaOS::Filtro;

namespace {

QString f2(const Currency &v) { return base::formatFloat(QStringLiteral("0.00"), v); }
QString f4(int v) { return base::formatFloat(QStringLiteral("0000"), double(v)); }
QString dma(const QDate &d) { return base::formatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// The where and ordem markers are filled by db::applyTemplate. The fixed conditions already stand
// before the first marker, so a clause put there has to begin with " and ". The windowed sum
// repeats the total of the whole filtered set on each row, which lets Filtrar read it without a
// second query. The left joins keep a sale that has no customer or seller.
const QString kLista = QStringLiteral(
    "select VM.*, P.RAZAO, P.RAZAO VIRTUAL_CLIENTE, V.NOME VENDEDOR, V.NOME VIRTUAL_VENDEDOR, "
    "case VM.SITUACAO when 'A' then 'ABERTO' when 'F' then 'FECHADO' when 'C' then 'CANCELADO' when 'G' then 'GRAVADO' "
    "when 'X' then 'EM ABERTO' else '' end VIRTUAL_SITUACAO, "
    "case VM.TIPO when 'P' then 'PEDIDO' when 'V' then 'VENDA' else '' end VIRTUAL_TIPO, sum(VM.TOTAL) over () TTOTAL "
    "from VENDAS_MASTER VM left join PESSOA P on P.CODIGO = VM.ID_CLIENTE left join VENDEDORES V on V.CODIGO = VM.FK_VENDEDOR "
    "where VM.FKEMPRESA = :EMPRESA and VM.DATA_EMISSAO >= :DATA1 and VM.DATA_EMISSAO <= :DATA2 /*where*/ /*ordem*/");

} // namespace

// Each search entry gives a title, the column's name in the result, the expression used in the SQL
// and the kind of filter. The position in this list is the index TitleClick receives, so moving
// "Número" from the first place changes what FormShow opens with.
TfrmPedidoVenda::TfrmPedidoVenda(core::TDados &dados, core::TDMEstoque &estoque)
    : busca({{QStringLiteral("Número"), QStringLiteral("CODIGO"), QStringLiteral("VM.CODIGO"), F::Igual},
             {QStringLiteral("Data"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("VM.DATA_EMISSAO"), F::Periodo},
             {QStringLiteral("Cliente"), QStringLiteral("RAZAO"), QStringLiteral("P.RAZAO"), F::Comeca},
             {QStringLiteral("Vendedor"), QStringLiteral("VIRTUAL_VENDEDOR"), QStringLiteral("V.NOME"), F::Comeca},
             {QStringLiteral("Total"), QStringLiteral("TOTAL"), QStringLiteral("VM.TOTAL"), F::MaiorIgual}}),
      qryVendas(dados.Conexao), qryItens(dados.Conexao), qryPV(dados.Conexao), m_dados(dados), m_estoque(estoque)
{
    qryVendas.setReadOnly(true);
    qryItens.setReadOnly(true);
    qryPV.setReadOnly(true);
    // The text is set once here; AbreItens only changes the VENDA parameter and reopens.
    // linhasBobina reads DESCRICAO_SL, so that alias has to stay even though PRODUTO holds the
    // same description.
    qryItens.setSql(QStringLiteral("select VD.*, P.DESCRICAO PRODUTO, P.DESCRICAO DESCRICAO_SL, P.UNIDADE UNIDADE_1 from VENDAS_DETALHE VD "
                                   "left join PRODUTO P on P.CODIGO = VD.ID_PRODUTO where VD.FKVENDA = :VENDA order by VD.ITEM"));
    // The header row for the printed report. preparaRelatorio opens it for the current sale, and
    // frxReportGetValue then takes the sale's number from it.
    qryPV.setSql(QStringLiteral("select PV.*, PES.RAZAO, VE.NOME VENDEDOR, CO.DESCRICAO CONTA from VENDAS_MASTER PV "
                                "left join PESSOA PES on PES.CODIGO = PV.ID_CLIENTE left join VENDEDORES VE on VE.CODIGO = PV.FK_VENDEDOR "
                                "left join CONTAS CO on CO.CODIGO = PV.FK_CAIXA where PV.CODIGO = :VENDA"));
    // Filtrar binds both period dates on each run, so the search needs a period before the first
    // title is clicked.
    busca.periodoDoMes();
}

TfrmPedidoVenda::~TfrmPedidoVenda() = default;

// A code outside the table, or an empty one, gives an empty text. The same codes are spelled out
// again in the case expression of kLista, so a new state has to be added in both places.
QString TfrmPedidoVenda::situacaoTexto(const QString &s)
{
    static const QMap<QString, QString> textos{{"A", "ABERTO"}, {"F", "FECHADO"}, {"C", "CANCELADO"}, {"G", "GRAVADO"}, {"X", "EM ABERTO"}};
    return textos.value(s);
}

QString TfrmPedidoVenda::tipoTexto(const QString &t)
{
    return t == QLatin1String("P") ? QStringLiteral("PEDIDO") : t == QLatin1String("V") ? QStringLiteral("VENDA") : QString();
}

// The flag does more than show the button: Cancelar returns at once while it is false. It starts
// false, so no cancel is possible until this has run.
void TfrmPedidoVenda::FormCreate()
{
    btnCancelarVisivel = direitosDaTela(m_dados, telaDireitos()).editar;
}

// The first title click is what loads the list, through TitleClick and Filtrar.
void TfrmPedidoVenda::FormShow()
{
    m_dados.CriaPastas();
    TitleClick(0);
}

// When the search does not accept the click, the list and its current row stay as they are.
void TfrmPedidoVenda::TitleClick(int i)
{
    if (!busca.clica(i))
        return;
    Filtrar();
}

// Builds the where clause from the search and the two tab rows, opens the list, and then refreshes
// the total and the lines. After it the cursor is no longer on the sale the user had chosen;
// Atualizar restores that.
void TfrmPedidoVenda::Filtrar()
{
    const QDate inicio = busca.inicio(), fim = busca.fim();
    db::Clause where = busca.busca(false);
    static const char *const situacoes[] = {"", "A", "G", "F", "C"};
    if (abaSituacao == 0)
        where += db::Clause(QStringLiteral(" and VM.SITUACAO in (:S1, :S2, :S3, :S4, :S5)"),
                            {{"S1", "A"}, {"S2", "F"}, {"S3", "C"}, {"S4", "G"}, {"S5", "X"}});
    else if (abaSituacao > 0 && abaSituacao < 5)
        where += db::Clause(QStringLiteral(" and VM.SITUACAO = :SITUACAO"), {{"SITUACAO", QString::fromLatin1(situacoes[abaSituacao])}});
    // A sale without NECF is listed only under "Todos".
    if (abaTipo == 0)
        where += db::Clause(QStringLiteral(" and VM.NECF <= :NECF"), {{"NECF", 1}});
    else if (abaTipo == 1)
        where += db::Clause(QStringLiteral(" and VM.NECF > :NECF"), {{"NECF", 1}});
    // The template has to be applied before the parameters below are set, since they belong to the
    // new statement text. The clauses bring their own values with them; EMPRESA, DATA1 and DATA2
    // come from the fixed part of kLista.
    db::applyTemplate(qryVendas, kLista, {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(busca.ordem())}});
    qryVendas.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    qryVendas.paramByName(QStringLiteral("DATA1")).setAsDate(inicio);
    qryVendas.paramByName(QStringLiteral("DATA2")).setAsDate(fim);
    qryVendas.open();
    // TTOTAL travels on the rows, so an empty result has nowhere to read it from and the label
    // shows zero.
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryVendas.isEmpty() ? Currency() : campo(qryVendas, "TTOTAL").asCurrency());
    AbreItens();
}

// A function-local static returned by reference: another library can assign its check before a
// list exists, and all lists share it. There is one slot, so a second assignment replaces the
// first. It starts empty, which Cancelar tests before calling.
std::function<bool(core::TDados &, int)> &TfrmPedidoVenda::verificaCancelamento()
{
    static std::function<bool(core::TDados &, int)> verifica;
    return verifica;
}

// Reuses the list's statement with the sale's number as the sole extra condition, so the print
// methods find the same columns as after Filtrar. The company condition still applies: a sale of
// another company leaves the list empty and codigoAtual at 0. The next Filtrar brings the normal
// list back.
void TfrmPedidoVenda::AbreVenda(int venda)
{
    db::applyTemplate(qryVendas, kLista,
                      {{QStringLiteral("where"), db::Clause(QStringLiteral(" and VM.CODIGO = :CODIGO"), {{"CODIGO", venda}})},
                       {QStringLiteral("ordem"), db::Clause()}});
    qryVendas.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_dados.idEmpresa);
    // The period conditions are a fixed part of kLista and cannot be left out, so the bounds are
    // set wide enough to take in the sale's date.
    qryVendas.paramByName(QStringLiteral("DATA1")).setAsDate(QDate(1900, 1, 1));
    qryVendas.paramByName(QStringLiteral("DATA2")).setAsDate(QDate(9999, 12, 31));
    qryVendas.open();
    AbreItens();
}

// Has to run after each move of the list's cursor, because the lines are not tied to it
// automatically. With an empty list the parameter is 0, which replaces the lines of the sale shown
// before.
void TfrmPedidoVenda::AbreItens()
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("VENDA")).setAsInteger(codigoAtual());
    qryItens.open();
}

// Returns 0 when the list is closed or empty; the callers take zero or less as "no current sale"
// and do nothing.
int TfrmPedidoVenda::codigoAtual()
{
    return qryVendas.active() && !qryVendas.isEmpty() ? int(campo(qryVendas, "CODIGO").asInteger()) : 0;
}

// This is the state as the list loaded it, not a fresh read. cancelaVenda depends on that to
// notice a change made since.
QString TfrmPedidoVenda::situacaoAtual()
{
    return qryVendas.active() && !qryVendas.isEmpty() ? campo(qryVendas, "SITUACAO").asString() : QString();
}

void TfrmPedidoVenda::Atualizar()
{
    const Desabilitado enquanto(btnAtualizarHabilitado);
    // Taken before Filtrar, which reopens the list and loses the position.
    const int codigo = codigoAtual();
    Filtrar();
    // Filtrar has already opened the lines of the row it landed on, so they are loaded again only
    // when the cursor moves back to the earlier sale. If that sale no longer matches the filter,
    // the list stays where Filtrar left it.
    if (codigo > 0 && qryVendas.locate(QStringLiteral("CODIGO"), codigo))
        AbreItens();
}

void TfrmPedidoVenda::Novo()
{
    if (!btnNovoHabilitado)
        return;
    {
        // The inner block ends the guard before the list is refreshed. While the modal form is
        // open, the test above turns a second call away.
        const Desabilitado enquanto(btnNovoHabilitado);
        if (abreCadvenda)
            abreCadvenda(0, 0, QString());
    }
    Atualizar();
}

void TfrmPedidoVenda::Alterar()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    // vAutorizar is shared state on TDados. It is preset to true so a supervisor passes directly;
    // for anyone else it is cleared below and has to be set again by aprovaSupervisor. With no
    // such callback installed, the change is refused.
    m_dados.vAutorizar = true;
    const QString situacao = situacaoAtual();
    // Only orders still being keyed or saved are the order-entry form's to change.
    if (situacao != QLatin1String("X") && situacao != QLatin1String("G")) {
        ui::dialogs().information(QStringLiteral("Não é possivel Alterar."));
        return;
    }
    if (!m_dados.eSupervisor) {
        m_dados.vAutorizar = false;
        if (aprovaSupervisor)
            aprovaSupervisor();
    }
    if (!m_dados.vAutorizar)
        return;
    if (abreCadvenda)
        abreCadvenda(1, codigo, campo(qryVendas, "RAZAO").asString());
    Atualizar();
}

// Adds up what was received over all the sale's instalments, so a single partial receipt is
// enough: instalments with 0, 0 and 50.00 received give 50.00 and the answer is true. A sale
// without instalments sums to 0 through the coalesce.
bool TfrmPedidoVenda::VendaTemRecebimento(int venda)
{
    return moeda(core::linha(m_dados.Conexao, QStringLiteral("select coalesce(sum(VRECEBIDO), 0) S from CRECEBER where FK_VENDA = :V"),
                             {{"V", venda}})
                     .value(QStringLiteral("S"))) > Currency();
}

// The coalesce makes a document with a NULL state count as not cancelled. Without it the
// comparison would be neither true nor false, and that row would not block the cancel.
bool TfrmPedidoVenda::VendaTemNFCe(int venda)
{
    return core::existe(m_dados.Conexao, QStringLiteral("select 1 from NFCE_MASTER where FK_VENDA = :V and coalesce(SITUACAO, '') <> 'C'"),
                        {{"V", venda}});
}

// One returned unit blocks the whole cancel. For a sale of 5 with 1 returned the sum is 1, and
// letting it through would have cancelaVenda enter the full 5 into stock again.
bool TfrmPedidoVenda::VendaTemDevolucao(int venda)
{
    return moeda(core::linha(m_dados.Conexao,
                             QStringLiteral("select coalesce(sum(D.QTD), 0) S from DEVOLUCAO_DETALHE D join DEVOLUCAO_MASTER M on "
                                            "M.CODIGO = D.FK_DEVOLUCAO where M.FK_VENDA = :V and M.SITUACAO = 'F'"),
                             {{"V", venda}})
                     .value(QStringLiteral("S"))) > Currency();
}

// The checks run from the button's right and the state through receipts, NFC-e and returns, and
// the supervisor and the user are asked last, so nobody approves a cancel that would be refused
// anyway. The write happens only after the final question.
void TfrmPedidoVenda::Cancelar()
{
    if (!btnCancelarVisivel)
        return;
    const int venda = codigoAtual();
    if (venda <= 0)
        return;
    // Read once and handed to cancelaVenda later, so the update is tied to the state these checks
    // were made on, however long the dialogs stay open.
    const QString situacao = situacaoAtual();
    const QString recusa = QStringLiteral("Venda não pode ser cancelada!\r");
    if (situacao == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("Pedido de Venda já está CANCELADO!"));
        return;
    }
    if (verificaCancelamento() && !verificaCancelamento()(m_dados, venda))
        return;
    if (VendaTemRecebimento(venda)) {
        ui::dialogs().information(recusa + QStringLiteral("Existem parcelas recebidas desta venda!"));
        return;
    }
    if (VendaTemNFCe(venda)) {
        ui::dialogs().information(recusa + QStringLiteral("Existe NFC-e emitida para esta venda!"));
        return;
    }
    if (VendaTemDevolucao(venda)) {
        ui::dialogs().information(recusa + QStringLiteral("Existe Devolução para esta venda!"));
        return;
    }
    // Only a closed sale, 'F', needs a supervisor's approval; in the other states the right behind
    // btnCancelarVisivel is enough. The preset, clear and ask steps work as in Alterar.
    m_dados.vAutorizar = true;
    if (situacao == QLatin1String("F") && !m_dados.eSupervisor) {
        m_dados.vAutorizar = false;
        if (aprovaSupervisor)
            aprovaSupervisor();
    }
    if (!m_dados.vAutorizar)
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que CANCELAR PEDIDO?"), QStringLiteral("Confirmação")))
        return;
    // If the sale changed meanwhile this throws, so neither the success message nor the refresh is
    // reached.
    cancelaVenda(venda, situacao);
    ui::dialogs().information(QStringLiteral("Pedido de Venda Cancelado Com Sucesso!"));
    Atualizar();
}

// The conditional update comes first and acts as the gate: when it does not hit exactly one row,
// the exception ends the unit before money, serials or stock are touched. The later steps rely on
// having passed it and do not check the state again.
void TfrmPedidoVenda::cancelaVenda(int venda, const QString &situacao)
{
    // Kept outside the unit because the files are deleted after it. It is assigned rather than
    // appended to, so a repeated run of the unit would not gather the names twice.
    QStringList remessas;
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only from the state the list showed: a cancel or a change at another terminal
        // meanwhile must not put the stock back a second time.
        if (m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_MASTER set SITUACAO = 'C' where CODIGO = :V and SITUACAO = :S"),
                                    {{"V", venda}, {"S", situacao}}) != 1)
            throw base::Error(QStringLiteral("A venda foi alterada em outro terminal. Atualize a lista e tente de novo."));
        remessas = m_dados.EstornaFinanceiro(venda);
        // Takes the lines whose goods left with this sale. With lines of 3, of 2 in state 'C' and
        // of 1 with OS 'S', only the 3 go back. The coalesces let a line with NULL in SITUACAO or
        // OS count as an ordinary one.
        core::consulta(m_dados.Conexao,
                       QStringLiteral("select ID_PRODUTO, QTD, FK_GRADE, ID_SERIAL from VENDAS_DETALHE where FKVENDA = :V and "
                                      "coalesce(SITUACAO, '') <> 'C' and coalesce(OS, 'N') <> 'S' order by ITEM"),
                       {{"V", venda}}, [&](db::Query &q) {
                           for (q.first(); !q.eof(); q.next()) {
                               // Zero or NULL in ID_SERIAL means the line has no serial number to
                               // release; its quantity is entered into stock in either case.
                               if (const int serial = int(campo(q, "ID_SERIAL").asInteger()); serial > 0)
                                   m_dados.estornaserial(serial);
                               entradaEstoque(m_estoque, int(campo(q, "ID_PRODUTO").asInteger()), int(campo(q, "FK_GRADE").asInteger()),
                                              campo(q, "QTD").asCurrency());
                           }
                       });
    });
    // Deleting files cannot be rolled back, so it waits until the unit has ended without an
    // exception. Inside the unit, a later failure would leave the money rows in place with their
    // files gone.
    core::TDados::ApagaArquivosRemessa(remessas);
}

void TfrmPedidoVenda::Imprimir()
{
    if (codigoAtual() > 0)
        pnlImpressaoVisivel = true;
}

// Opens the data for the current sale, then loads the model and binds the data to it by the names
// the model uses. Used by both the A4 preview and the mail's PDF.
void TfrmPedidoVenda::preparaRelatorio(report::Report &relatorio, const QString &modelo)
{
    const int venda = codigoAtual();
    // qryPV has to be open before the customer query below, which takes ID_CLIENTE from it.
    qryPV.close();
    qryPV.paramByName(QStringLiteral("VENDA")).setAsInteger(venda);
    qryPV.open();
    m_dados.qryPV_Itens.close();
    m_dados.qryPV_Itens.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
    m_dados.qryPV_Itens.open();
    db::Query cliente(m_dados.Conexao), empresa(m_dados.Conexao);
    cliente.setSql(QStringLiteral("select * from PESSOA where CODIGO = :C"));
    cliente.paramByName(QStringLiteral("C")).setAsInteger(int(campo(qryPV, "ID_CLIENTE").asInteger()));
    cliente.open();
    empresa.setSql(QStringLiteral("select * from EMPRESA where CODIGO = :E"));
    empresa.paramByName(QStringLiteral("E")).setAsInteger(m_dados.idEmpresa);
    empresa.open();
    relatorio.loadFromFile(modelo);
    relatorio.setDataset(QStringLiteral("frxDBPV"), report::fromDataset(qryPV));
    relatorio.setDataset(QStringLiteral("frxDBItens"), report::fromDataset(m_dados.qryPV_Itens));
    // The company and customer queries are local and end with this method, while the report is
    // rendered after it returns, so their rows are copied. qryPV and qryPV_Itens live on in their
    // owners and are bound directly; reopening them before the report is finished would change
    // what it prints.
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::Table::snapshot(*report::fromDataset(empresa)));
    relatorio.setDataset(QStringLiteral("frxDBCliente"), report::Table::snapshot(*report::fromDataset(cliente)));
    // The callback holds this object, so the list has to outlive the report.
    relatorio.setVariableCallback([this](const QString &n, QVariant &v) { return frxReportGetValue(n, v); });
}

void TfrmPedidoVenda::ImprimeA4()
{
    if (codigoAtual() <= 0)
        return;
    const Desabilitado enquanto(btnImprimirHabilitado);
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio, chkEndereco ? QStringLiteral("\\Relatorio\\RelPedidoVendaEntrega.fr3")
                                             : QStringLiteral("\\Relatorio\\RelPedidoVenda.fr3"));
    relatorio->showPreview();
}

QList<std::pair<QString, Currency>> TfrmPedidoVenda::pagamentos(int venda)
{
    QList<std::pair<QString, Currency>> p;
    core::consulta(m_dados.Conexao,
                   // The closing stores the amount in VALOR and leaves TOTAL empty.
                   QStringLiteral("select F.DESCRICAO, coalesce(VF.TOTAL, VF.VALOR) TOTAL from VENDAS_FPG VF left join FORMA_PAGAMENTO F on F.CODIGO = VF.ID_FORMA "
                                  "where VF.VENDAS_MASTER = :V and VF.VALOR > 0 order by VF.CODIGO"),
                   {{"V", venda}}, [&](db::Query &q) {
                       // The amount is tested again because the SQL filters on VALOR while the
                       // result prefers TOTAL: a row with VALOR 10 and a stored TOTAL of 0 passes
                       // the query and is dropped here.
                       for (q.first(); !q.eof(); q.next())
                           if (campo(q, "TOTAL").asCurrency() > Currency())
                               p.append({campo(q, "DESCRICAO").asString(), campo(q, "TOTAL").asCurrency()});
                   });
    return p;
}

// Answers the variables without regard to case. For another name it returns false and leaves the
// value untouched.
bool TfrmPedidoVenda::frxReportGetValue(const QString &nome, QVariant &valor)
{
    // The sale being printed comes first; the list's current row serves only when no report header
    // is open.
    const int venda = qryPV.active() && !qryPV.isEmpty() ? int(campo(qryPV, "CODIGO").asInteger()) : codigoAtual();
    if (nome.compare(QLatin1String("FPG"), Qt::CaseInsensitive) == 0) {
        const Currency total = moeda(core::linha(m_dados.Conexao, QStringLiteral("select TOTAL from VENDAS_MASTER where CODIGO = :V"),
                                                 {{"V", venda}})
                                         .value(QStringLiteral("TOTAL")));
        valor = QStringLiteral(" TOTAL:") + base::formatFloat(QStringLiteral(",0.00"), total);
        return true;
    }
    if (nome.compare(QLatin1String("FFPG"), Qt::CaseInsensitive) == 0) {
        // Each payment carries a space on both sides, so two of them are parted by two spaces. The
        // instalment text is added only when it is not blank.
        QString texto;
        for (const auto &[forma, total] : pagamentos(venda))
            texto += u' ' + forma + u':' + base::formatFloat(QStringLiteral(",0.00"), total) + u' ';
        const QString parcelas = m_dados.GetParcelas(venda);
        if (!parcelas.trimmed().isEmpty())
            texto += QStringLiteral(" Parc:") + parcelas;
        valor = texto;
        return true;
    }
    return false;
}

// Builds the slip as text lines with the printer's tags embedded. The header comes from the
// current row of qryVendas and the goods from qryItens, which is walked to its end, so the caller
// needs a current sale and its lines open.
QStringList TfrmPedidoVenda::linhasBobina()
{
    const int venda = codigoAtual();
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"), {{"E", m_dados.idEmpresa}});
    const auto em = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString(); };
    int colunas = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select COLUNAS from VENDAS_TERMINAIS where NOME = :N"),
                                        {{"N", core::TDados::Getcomputer()}});
    // Zero or less means this terminal has no usable width configured, and 42 columns are taken
    // instead.
    if (colunas <= 0)
        colunas = 42;
    // The tags are added after the padding, so they do not count towards the line's width.
    const auto centro = [colunas](const QString &t) { return QStringLiteral("<n>") + sale::padCenter(t, colunas, u'*') + QStringLiteral("</n>"); };
    const QVariantMap c = core::linha(m_dados.Conexao, QStringLiteral("select * from PESSOA where CODIGO = :C"),
                                      {{"C", campo(qryVendas, "ID_CLIENTE").asInteger()}});
    const auto cl = [&c](const char *n) { return c.value(QString::fromLatin1(n)).toString(); };
    QStringList l;
    l << QStringLiteral("</ce><n>") + em("FANTASIA") + QStringLiteral("</n>") << enderecoBobina(e) << QStringLiteral("</linha_simples>")
      << centro(QStringLiteral("NOTA No. ") + f4(venda)) << QStringLiteral("</linha_simples>")
      << QStringLiteral("</ae>Cliente...: ") + f4(c.value(QStringLiteral("CODIGO")).toInt()) + QStringLiteral("=>") + cl("RAZAO");
    if (chkEndereco)
        l << QStringLiteral("CNPJ/CPF..:") + cl("CNPJ") << QStringLiteral("Endereco..: ") + cl("ENDERECO") + u',' + cl("NUMERO")
          << QStringLiteral("Comp......:") + cl("COMPLEMENTO") << QStringLiteral("Bairro....: ") + cl("BAIRRO")
          << QStringLiteral("Cidade....: ") + cl("MUNICIPIO") + u'-' + cl("UF") << QStringLiteral("CEP.......: ") + cl("CEP");
    l << QStringLiteral("Telefone..: ") + cl("FONE1") + u' ' + cl("CELULAR1")
      << QStringLiteral("Emitido em:") + dma(campo(qryVendas, "DATA_EMISSAO").asDate())
      << QStringLiteral("Hora......:") + base::formatDateTime(QStringLiteral("hh:nn:ss"), base::Clock::now().time())
      << QStringLiteral("Vendedor..:") + campo(qryVendas, "VIRTUAL_VENDEDOR").asString() << QStringLiteral("</linha_simples>")
      << QStringLiteral("<c>") + sale::padRight(QStringLiteral("COD"), 5) + sale::padRight(QStringLiteral("PRODUTO"), 26) +
             sale::padRight(QStringLiteral("QTD"), 6) + sale::padLeft(QStringLiteral("VALOR"), 8) + sale::padLeft(QStringLiteral("TOTAL"), 10) +
             QStringLiteral("</c>")
      << QStringLiteral("</linha_simples>");
    // The widths 5, 26, 6, 8 and 10 repeat those of the heading above and add up to 55; changing
    // one side alone puts the columns out of line.
    for (qryItens.first(); !qryItens.eof(); qryItens.next())
        l << QStringLiteral("<c>") + sale::padRight(campo(qryItens, "ID_PRODUTO").asString(), 5) +
                 sale::padRight(campo(qryItens, "DESCRICAO_SL").asString(), 26) +
                 sale::padRight(base::formatShortest(campo(qryItens, "QTD").asCurrency()), 6) +
                 sale::padLeft(f2(campo(qryItens, "PRECO").asCurrency()), 8) + sale::padLeft(f2(campo(qryItens, "VALOR_ITEM").asCurrency()), 10) +
                 QStringLiteral("</c>");
    l << QStringLiteral("</linha_simples>");
    const auto valor = [this](const char *c) { return campo(qryVendas, c).asCurrency(); };
    // A cash terminal also prints subtotal, discount, amount paid, change and the payment kinds;
    // the others print just the total. The instalments further down do not depend on it.
    const bool caixa = m_dados.TerminalCaixa;
    if (caixa)
        l << QStringLiteral("</ae>SubtTotal..: ") + base::formatFloat(QStringLiteral("###,##0.00"), valor("SUBTOTAL"))
          << QStringLiteral("Desconto...: ") + base::formatFloat(QStringLiteral("##0.00"), valor("DESCONTO"));
    l << QStringLiteral("Total......: ") + base::formatFloat(QStringLiteral("###,##0.00"), valor("TOTAL"));
    if (caixa) {
        l << QStringLiteral("Valor Pago.: ") + base::formatFloat(QStringLiteral("###,##0.00"), valor("DINHEIRO"))
          << QStringLiteral("Troco......: ") + base::formatFloat(QStringLiteral("###,##0.00"), valor("TROCO"));
        l << centro(QStringLiteral("Forma de pagamento"));
        // The kind is cut to 20 characters and filled with dots to the same length, so the amounts
        // start in one column: "DINHEIRO" has 8 letters and gets 12 dots.
        for (const auto &[forma, total] : pagamentos(venda))
            l << forma.left(20).leftJustified(20, u'.') + QStringLiteral(": ") + base::formatFloat(QStringLiteral(",0.00"), total);
    }
    QStringList parcelas;
    core::consulta(m_dados.Conexao, QStringLiteral("select DTVENCIMENTO, VALOR from CRECEBER where FK_VENDA = :V order by CODIGO"),
                   {{"V", venda}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           parcelas << dma(campo(q, "DTVENCIMENTO").asDate()) + u' ' + f2(campo(q, "VALOR").asCurrency());
                   });
    if (!parcelas.isEmpty()) {
        l << centro(QStringLiteral("Parcelas"));
        // Two instalments share a line. Three give two lines, the second with one entry, and the
        // size test keeps the last step from reading past the end.
        for (int i = 0; i < parcelas.size(); i += 2)
            l << parcelas[i] + (i + 1 < parcelas.size() ? u' ' + parcelas[i + 1] : QString());
    }
    const QString obs = campo(qryVendas, "OBSERVACOES").asString();
    if (!obs.trimmed().isEmpty())
        l << QStringLiteral("</linha_simples>") << obs;
    l << QStringLiteral("</linha_simples>") << QStringLiteral("</ae>Declaro ter recebido a mercadoria, ") << QStringLiteral("Assinatura:")
      << QStringLiteral("</linha_simples>") << QStringLiteral("<ce><n>DOCUMENTO NAO FISCAL</n></ce>")
      << QStringLiteral("<ce>**Obrigado Pela Preferência**</ce>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("Relatório emitido em ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now())
      << QStringLiteral("</corte>");
    return l;
}

void TfrmPedidoVenda::ImprimeBobina()
{
    if (codigoAtual() <= 0)
        return;
    // Reloads the lines, so the slip shows them as now stored and a reprint does not depend on
    // where an earlier walk left the cursor.
    AbreItens();
    if (!sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("caixa.txt"), linhasBobina()))
        ui::dialogs().error(QStringLiteral("Erro ao imprimir!"));
}

void TfrmPedidoVenda::Email()
{
    const int venda = codigoAtual();
    if (venda <= 0)
        return;
    const Desabilitado enquanto(btnImprimirHabilitado);
    // The name is the same for each sale, so a new export takes the place of the previous PDF.
    const QString pdf = base::pathJoin(base::pathJoin(base::programFolder(), QStringLiteral("Temp")), QStringLiteral("PDV.PDF"));
    {
        // The inner block releases the report once the file is written, before the mail form is
        // prepared with it. The model is the plain one here, whatever chkEndereco says.
        std::unique_ptr<report::Report> relatorio = report::createReport();
        preparaRelatorio(*relatorio, QStringLiteral("\\Relatorio\\RelPedidoVenda.fr3"));
        relatorio->exportPdf(pdf);
    }
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select FANTASIA, EMAIL from EMPRESA where CODIGO = :E"),
                                      {{"E", m_dados.idEmpresa}});
    core::TFrmEmail email(m_dados);
    email.vNome = e.value(QStringLiteral("FANTASIA")).toString();
    email.vTipo = QStringLiteral("PDV");
    email.vTituloAnexo = QStringLiteral("PDV N.") + QString::number(venda);
    email.eNotaFiscal = false;
    email.AnexaArquivo = true;
    // This is the company's own address from EMPRESA, in lower case, not the customer's.
    email.edtEmail = e.value(QStringLiteral("EMAIL")).toString().toLower();
    email.EdtAssunto = QStringLiteral("PEDIDO DE VENDA N.") + QString::number(venda);
    email.edtMensagem = QStringLiteral("SEGUE EM ANEXO ") + email.EdtAssunto;
    email.LstAnexo << pdf;
    // Called once the fields and the attachment are set, and before the form is handed to
    // mostraEmail. With no callback installed the PDF is still written, but no form appears.
    email.FormShow();
    if (mostraEmail)
        mostraEmail(email);
}

} // namespace orders
