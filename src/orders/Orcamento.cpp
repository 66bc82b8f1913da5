// The quote list's commands.
#include "orders/Orcamento.h"

#include "orders/CadOrcamento.h"
#include "orders/OrcamentoRegras.h"
#include "orders/OrdemServico.h"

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
#include "platform/base/Text.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

namespace orders {

using base::Currency;
using core::campo;

namespace {

// Lists a company's quotes and runs the commands on the current one: new, change, view, cancel,
// print, e-mail and WhatsApp. Filtrar builds the statement from the search state in busca and the
// state tab; the other methods read the row of qryOrcamento that is current. Report output goes
// through comOrcamentoAtual, which narrows the list to one quote, and preparaRelatorio, which
// opens the items and hands the data over. The coil print builds plain text lines instead. Novo,
// Alterar and a completed Cancelar end by reloading the list on the same row.
const QString kModelo = QStringLiteral("\\Relatorio\\RelOrcamento.fr3");

// The columns the list orders by, in the grid's order.
const char *const kOrdem[] = {"ORC.CODIGO", "ORC.DATA", "ORC.CLIENTE", "VE.NOME", "ORC.CIDADE", "ORC.UF", "ORC.TOTAL"};

// esquerda("7", 4) gives "7" and three spaces. A longer text comes back whole and widens the line,
// so a caller that needs a limit cuts with left() first.
QString esquerda(const QString &t, int n) { return t.leftJustified(n, u' ', false); } // filled, never cut
// Fills in front, so that amounts end in the same column; a value wider than n is likewise kept
// whole.
QString direita(const QString &t, int n) { return t.rightJustified(n, u' ', false); }

} // namespace

// The order of these columns is a contract: kOrdem, the cases in Filtrar and the tests in
// teclaAceita all go by the same index. Filtrar writes its own conditions by that index and does
// not ask busca for them, so a new or moved column must be changed in all these places.
TfrmOrcamento::TfrmOrcamento(core::TDados &dados)
    : busca({{"Número", "CODIGO", "ORC.CODIGO", TBuscaLista::Filtro::Comeca},
             {"Data", "DATA", "ORC.DATA", TBuscaLista::Filtro::Periodo},
             {"Cliente", "CLIENTE", "ORC.CLIENTE", TBuscaLista::Filtro::ComecaOuParte},
             {"Vendedor", "VENDEDOR", "VE.NOME", TBuscaLista::Filtro::ComecaOuParte},
             {"Cidade", "CIDADE", "ORC.CIDADE", TBuscaLista::Filtro::ComecaOuParte},
             {"UF", "UF", "ORC.UF", TBuscaLista::Filtro::Comeca},
             {"Total", "TOTAL", "ORC.TOTAL", TBuscaLista::Filtro::MaiorIgual}}),
      qryOrcamento(dados.Conexao), qryItensO(dados.Conexao), m_dados(dados)
{
    qryOrcamento.setReadOnly(true);
    qryOrcamento.addCalculatedField(QStringLiteral("VIRTUAL_SITUACAO"), db::FieldType::String, 10);
    // Runs for each row and derives the state's text from SITUACAO, so the statement in Filtrar
    // has no such column. The field is declared here, before the query is first opened.
    qryOrcamento.onCalcFields = [](db::Dataset &d) {
        campo(d, "VIRTUAL_SITUACAO").setAsString(textoSituacaoOrcamento(campo(d, "SITUACAO").asString()));
    };
    // The left joins keep an item without a matching product or variant; its joined fields are
    // then null. VIRTUAL_PRECO is the price now in PRODUTO, whereas the item's own PRECO comes
    // with I.* and is the one the coil print shows.
    qryItensO.setSql(QStringLiteral("select I.*, P.DESCRICAO VIRTUAL_PRODUTO, P.PR_VENDA VIRTUAL_PRECO, P.UNIDADE VIRTUAL_UNIDADE, "
                                    "P.LOCALIZACAO VIRTUAL_LOCAL, P.REFERENCIA VIRTUAL_REFERENCIA, G.DESCRICAO GRADE from ORCAMENTO_ITEM I "
                                    "left join PRODUTO P on P.CODIGO = I.FK_PRODUTO left join PRODUTO_GRADE G on G.CODIGO = I.FK_GRADE "
                                    "where I.FK_ORCAMENTO = :CODIGO order by I.ITEM"));
    qryItensO.setReadOnly(true);
}

TfrmOrcamento::~TfrmOrcamento() = default;

// Creates the folder when it is missing; for an existing one mkpath changes nothing. Email and
// Whats put their PDF here.
QString TfrmOrcamento::pastaTemp()
{
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("Temp"));
    QDir().mkpath(pasta);
    return pasta;
}

// Sets the period and the rights but loads nothing; the first query comes with FormShow. The right
// to edit also governs the cancel.
void TfrmOrcamento::FormCreate()
{
    busca.periodoDoMes();
    const Direitos d = direitosDaTela(m_dados, telaDireitos());
    btnNovoVisivel = d.incluir;
    btnAlterarVisivel = btnCancelarVisivel = d.editar;
}

void TfrmOrcamento::FormShow()
{
    TitleClick(0);
}

void TfrmOrcamento::TitleClick(int n)
{
    // Always ascending: a second click on the same title changes nothing but the search text.
    if (busca.clica(n))
        Filtrar();
}

// Only the number, date and total columns restrict typing, to digits and the control keys
// backspace, tab, enter and escape. The comma passes for the total alone: "12,50" can be typed
// there, while under "Número" the comma is refused.
bool TfrmOrcamento::teclaAceita(QChar c) const
{
    const int i = idx();
    if (i != 0 && i != 1 && i != 6)
        return true;
    return c.isDigit() || c == u'\b' || c == u'\t' || c == u'\r' || c == QChar(27) || (i == 6 && c == u',');
}

void TfrmOrcamento::Filtrar()
{
    const QDate inicio = busca.inicio();
    const QDate fim = busca.fim();
    const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    // Applied to customer, seller and city only: "ANA" searches "ANA%", or "%ANA%" with the search
    // by part. The number and the state (UF) are matched from the start in either case.
    const QString p = porParte ? QStringLiteral("%") : QString();
    const QString t = busca.edtLoc.trimmed();
    db::Clause where;
    if (!t.isEmpty()) {
        switch (idx()) {
        case 0: // the number as text begins with the digits typed: "12" finds 12, 120..129, 1200...
            where += db::Clause(QStringLiteral(" and cast(ORC.CODIGO as varchar(12)) like :LOC"), {{"LOC", t + QStringLiteral("%")}});
            break;
        case 2:
            where += db::Clause(QStringLiteral(" and ORC.CLIENTE like :LOC"), {{"LOC", p + t + QStringLiteral("%")}});
            break;
        case 3:
            where += db::Clause(QStringLiteral(" and VE.NOME like :LOC"), {{"LOC", p + t + QStringLiteral("%")}});
            break;
        case 4:
            where += db::Clause(QStringLiteral(" and ORC.CIDADE like :LOC"), {{"LOC", p + t + QStringLiteral("%")}});
            break;
        case 5:
            where += db::Clause(QStringLiteral(" and ORC.UF like :LOC"), {{"LOC", t + QStringLiteral("%")}});
            break;
        // A text that is no amount finds nothing, so the user does not take the unfiltered list
        // for the result.
        case 6: {
            Currency v;
            where += Currency::tryParse(t, v) ? db::Clause(QStringLiteral(" and ORC.TOTAL >= :LOC"), {{"LOC", QVariant::fromValue(v)}})
                                              : db::Clause(QStringLiteral(" and 1 = 0"));
            break;
        }
        default:
            break; // the date: the period alone
        }
    }
    // Indexed by the tab: 1 to 4 select one state each, while 0 or an index out of range leaves
    // the state open.
    static const char *const situacoes[] = {"", "A", "F", "C", "I"};
    if (aba > 0 && aba < 5)
        where += db::Clause(QStringLiteral(" and ORC.SITUACAO = :SITUACAO"), {{"SITUACAO", QString::fromLatin1(situacoes[aba])}});
    // idx() must lie between 0 and 6, the entries of kOrdem. The column name is joined into the
    // text because it cannot be a parameter.
    const QString ordem = QStringLiteral(" order by ") + QString::fromLatin1(kOrdem[idx()]) + QStringLiteral(" asc");
    // Both ends of the period are included. TTOTAL repeats the sum of all the filtered quotes on
    // every row, so quotes of 100.00 and 50.00 both carry 150.00.
    db::applyTemplate(qryOrcamento,
                      QStringLiteral("select ORC.*, VE.NOME VENDEDOR, TRA.NOME TRANSPORTADOR, sum(ORC.TOTAL) over () TTOTAL from ORCAMENTO ORC "
                                     "left join VENDEDORES VE on VE.CODIGO = ORC.FKVENDEDOR left join TRANSPORTADORA TRA on TRA.CODIGO = "
                                     "ORC.FK_TRANSP where ORC.FKEMPRESA = :EMPRESA and ORC.DATA >= :DATA1 and ORC.DATA <= :DATA2 "
                                     "/*where*/ /*ordem*/"),
                      {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(ordem)}});
    qryOrcamento.paramByName(QStringLiteral("EMPRESA")).setValue(core::empresaAtual(m_dados.qryEmpresa));
    qryOrcamento.paramByName(QStringLiteral("DATA1")).setValue(inicio);
    qryOrcamento.paramByName(QStringLiteral("DATA2")).setValue(fim);
    qryOrcamento.open();
    // With no row there is no TTOTAL to read, and a zero amount is shown.
    lblTotal = base::formatFloat(QStringLiteral(",0.00"), qryOrcamento.isEmpty() ? Currency() : campo(qryOrcamento, "TTOTAL").asCurrency());
}

// Answers 0 when the list is closed or empty, which the commands take as "nothing selected".
int TfrmOrcamento::codigoAtual()
{
    return qryOrcamento.active() && !qryOrcamento.isEmpty() ? int(campo(qryOrcamento, "CODIGO").asInteger()) : 0;
}

// An empty string stands both for "no current row" and for a row whose SITUACAO is null; Cancelar
// turns it back into null for its update.
QString TfrmOrcamento::situacaoAtual()
{
    return qryOrcamento.active() && !qryOrcamento.isEmpty() ? campo(qryOrcamento, "SITUACAO").asString() : QString();
}

void TfrmOrcamento::Atualizar()
{
    // The guard is tied to the button's flag until the method ends, also when Filtrar throws.
    const Desabilitado enquanto(btnAtualizarHabilitado);
    // Taken before Filtrar reopens the query and the current row is lost.
    const int codigo = codigoAtual();
    Filtrar();
    if (codigo > 0)
        qryOrcamento.locate(QStringLiteral("CODIGO"), codigo);
}

// A supervisor passes without being asked. For another user vAutorizar is cleared first, so only
// an approval given now counts, and with no aprovaSupervisor installed the answer is no.
bool TfrmOrcamento::aprovado()
{
    m_dados.vAutorizar = true;
    if (m_dados.eSupervisor)
        return true;
    m_dados.vAutorizar = false;
    if (aprovaSupervisor)
        aprovaSupervisor();
    return m_dados.vAutorizar;
}

void TfrmOrcamento::Novo()
{
    if (!btnNovoVisivel)
        return;
    TfrmCadOrcamento editor(m_dados);
    editor.vpessoa.clear();
    // The number is fetched before the editor is shown, and the editor starts the new quote with
    // it.
    editor.novo(m_dados.Numerador(QStringLiteral("ORCAMENTO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    editor.FormShow();
    if (mostraEditor)
        mostraEditor(editor);
    // Reloads whether or not anything was stored and returns to the row that was current before,
    // not to the new quote.
    Atualizar();
}

void TfrmOrcamento::Alterar()
{
    if (!btnAlterarVisivel || !btnAlterarHabilitado)
        return;
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    const Desabilitado enquanto(btnAlterarHabilitado);
    const QString situacao = situacaoAtual();
    // An open quote needs no approval, so the flag must not still hold a refusal from an earlier
    // command. For a finalised quote aprovado sets it anew.
    m_dados.vAutorizar = true;
    if (situacao == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("Orçamento Cancelado não pode ser Alterado!"));
        return;
    }
    // The sale that imported the quote owns it now: changed and finished again it would be
    // imported into a second sale.
    if (situacao == QLatin1String("I")) {
        ui::dialogs().information(QStringLiteral("Orçamento Importado não pode ser Alterado!"));
        return;
    }
    // A finalised quote needs both the user's confirmation and the approval; without either one
    // nothing is opened or changed.
    if (situacao == QLatin1String("F")) {
        if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO"), QStringLiteral("Confirmação")))
            return;
        if (!aprovado())
            return;
    }
    {
        // The inner block ends the editor's life before the list is reloaded.
        TfrmCadOrcamento editor(m_dados);
        // When the quote cannot be opened the row shown may be out of date, so the list is read
        // again.
        if (!editor.abre(codigo)) {
            Atualizar();
            return;
        }
        editor.vpessoa = editor.valor(QStringLiteral("CLIENTE")).toString();
        // Reopened: stored with the editor's next store, lost when it is left without one.
        editor.altera(QStringLiteral("SITUACAO"), QStringLiteral("A"));
        editor.FormShow();
        if (mostraEditor)
            mostraEditor(editor);
    }
    Atualizar();
}

// Works for a quote in any state and asks for no right. Unlike Alterar it leaves SITUACAO alone
// and does not reload the list.
void TfrmOrcamento::Visualizar()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    TfrmCadOrcamento editor(m_dados);
    if (!editor.abre(codigo))
        return;
    editor.vpessoa = editor.valor(QStringLiteral("CLIENTE")).toString();
    // Set before FormShow, so the form is already read-only when it is shown.
    editor.editavel = false;
    editor.FormShow();
    if (mostraEditor)
        mostraEditor(editor);
}

void TfrmOrcamento::Cancelar()
{
    if (!btnCancelarVisivel || !btnCancelarHabilitado)
        return;
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    const Desabilitado enquanto(btnCancelarHabilitado);
    // The state as the list shows it decides on the approval and is also the value the update
    // expects to find.
    const QString situacao = situacaoAtual();
    if (situacao == QLatin1String("C")) {
        ui::dialogs().information(QStringLiteral("Orçamento já está CANCELADO!"));
        return;
    }
    m_dados.vAutorizar = true;
    // Only a finalised quote needs the approval, which is asked before the confirmation.
    if (situacao == QLatin1String("F") && !aprovado())
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que CANCELAR ORÇAMENTO?"), QStringLiteral("Confirmação")))
        return;
    // "is not distinct from" lets a null state match the null bound for an empty one. If no row is
    // updated the throw leaves the unit of work, and the success message and the reload are
    // skipped.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Only from the state this list showed: another terminal's change meanwhile is not overwritten.
        if (m_dados.Conexao.execSQL(QStringLiteral("update ORCAMENTO set SITUACAO = 'C' where CODIGO = :C and SITUACAO is not distinct "
                                                   "from :S"),
                                    {{"C", codigo}, {"S", situacao.isEmpty() ? QVariant() : QVariant(situacao)}}) != 1)
            throw base::Error(QStringLiteral("O orçamento foi alterado em outro terminal. Atualize a lista e tente de novo."));
    });
    ui::dialogs().information(QStringLiteral("Orçamento Cancelado Com Sucesso!"));
    Atualizar();
}

// Only opens the print panel; ImprimeA4 and ImprimeBobina do the printing.
void TfrmOrcamento::Imprimir()
{
    if (codigoAtual() > 0)
        pnlImpressaoVisivel = true;
}

void TfrmOrcamento::abreItens(int codigo)
{
    // Closed first so that the open below runs with the new code and the items of the quote before
    // are gone.
    qryItensO.close();
    qryItensO.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    qryItensO.open();
}

// Runs f while the list shows just the current quote. The callers check beforehand that there is
// one: with code 0 the filter would match no row.
void TfrmOrcamento::comOrcamentoAtual(const std::function<void()> &f)
{
    const int codigo = codigoAtual();
    qryOrcamento.setFilter([codigo](db::Dataset &d) { return d.fieldByName(QStringLiteral("CODIGO")).asInteger() == codigo; });
    // Restores the list on the way out, also when f throws: first the filter goes, then the cursor
    // returns to the quote.
    struct Volta {
        TfrmOrcamento &t;
        int codigo;
        ~Volta()
        {
            t.qryOrcamento.clearFilter();
            t.qryOrcamento.locate(QStringLiteral("CODIGO"), codigo);
        }
    } volta{*this, codigo};
    qryOrcamento.first();
    f();
}

// Meant to run inside comOrcamentoAtual: the snapshot takes the rows that qryOrcamento shows, and
// without the filter the report would receive the whole list.
void TfrmOrcamento::preparaRelatorio(report::Report &relatorio)
{
    abreItens(codigoAtual());
    relatorio.loadFromFile(kModelo);
    relatorio.setDataset(QStringLiteral("frxDBOrcamento"), report::Table::snapshot(*report::fromDataset(qryOrcamento)));
    // Passed on without a snapshot: qryItensO is a member, so it outlives this call and must stay
    // open while the report is shown or exported.
    relatorio.setDataset(QStringLiteral("frxDBItensO"), report::fromDataset(qryItensO));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::Table::snapshot(*report::fromDataset(m_dados.qryEmpresa)));
}

void TfrmOrcamento::ImprimeA4()
{
    if (codigoAtual() <= 0)
        return;
    const Desabilitado enquanto(btnImprimirHabilitado);
    std::unique_ptr<report::Report> relatorio = report::createReport();
    comOrcamentoAtual([&] {
        preparaRelatorio(*relatorio);
        relatorio->showPreview();
    });
    // Reached after the preview call has returned; an error on the way leaves the panel open for
    // another try.
    pnlImpressaoVisivel = false;
}

// Reads the current row of qryOrcamento and the rows of qryItensO, so abreItens has to run first.
// The words in angle brackets are commands for the printer and are not meant as text.
QStringList TfrmOrcamento::linhasBobina()
{
    const QVariantMap e = core::linha(m_dados.Conexao, QStringLiteral("select * from EMPRESA where CODIGO = :E"),
                                      {{"E", core::empresaAtual(m_dados.qryEmpresa)}});
    const auto em = [&e](const char *c) { return e.value(QString::fromLatin1(c)).toString(); };
    const auto o = [this](const char *c) { return campo(qryOrcamento, c).asString(); };
    const auto m = [this](const char *c) { return campo(qryOrcamento, c).asCurrency(); };
    // Taken once, so the hour in the header and the time in the footer agree. The date in the
    // header is the quote's own.
    const QDateTime agora = base::Clock::now();
    QStringList l;
    // The customer, district and telephone lines hold at most 45 characters: a label of 12 and a
    // value cut to 33. The quote's number is filled to four digits, so 57 prints as 0057.
    l << QStringLiteral("<N>") + em("FANTASIA").left(44) + QStringLiteral("</n>") << enderecoBobina(e) << QStringLiteral("</linha_simples>")
      << QStringLiteral("<N><ce>*** ORÇAMENTO No. ") + base::formatFloat(QStringLiteral("0000"), double(codigoAtual())) +
             QStringLiteral(" ***</CE></n>")
      << QStringLiteral("</linha_simples>") << QStringLiteral("Cliente...: ") + o("CLIENTE").left(33)
      << QStringLiteral("Endereco..: ") + (o("ENDERECO").left(30) + u',' + o("NUMERO")).left(33)
      << QStringLiteral("Bairro....: ") + o("BAIRRO").left(33) << QStringLiteral("Telefone..: ") + o("TELEFONE").left(33)
      << QStringLiteral("Data:") + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), campo(qryOrcamento, "DATA").asDate()) +
             QStringLiteral(" Hora:") + base::formatDateTime(QStringLiteral("hh:nn:ss"), agora.time())
      << QStringLiteral("Vendedor:") + o("VENDEDOR") << QStringLiteral("</linha_simples>")
      << QStringLiteral("<C>COD PRODUTO                       QTD    VALOR     TOTAL</C>") << QStringLiteral("</linha_simples>");
    // first() makes the loop start at the top wherever the cursor stands, so the lines can be
    // built more than once from the same open query.
    for (qryItensO.first(); !qryItensO.eof(); qryItensO.next()) {
        const auto i = [this](const char *c) { return campo(qryItensO, c).asString(); };
        const auto v = [this](const char *c) { return base::formatFloat(QStringLiteral("0.00"), campo(qryItensO, c).asCurrency()); };
        // The widths are minimums that line the values up in columns: a quantity of 2 is preceded
        // by five spaces to fill its 6 places.
        l << QStringLiteral("<C> ") + esquerda(i("FK_PRODUTO"), 4) + u' ' + esquerda(i("VIRTUAL_PRODUTO").left(22) + u' ' + i("GRADE").left(8), 22) +
                 u' ' + direita(base::formatShortest(campo(qryItensO, "QTD").asCurrency()), 6) + u' ' + direita(v("PRECO"), 8) + u' ' +
                 direita(v("TOTAL"), 9) + QStringLiteral(" </C>");
    }
    // The three amounts are those stored with the quote and are not added up from the items. Each
    // line is a space, a label filled to 12 and an amount filled to 10, 23 characters in all.
    l << QStringLiteral("</linha_simples>")
      << u' ' + esquerda(QStringLiteral("SUBTOTAL.: "), 12) + direita(base::formatFloat(QStringLiteral("###,##0.00"), m("SUBTOTAL")), 10)
      << u' ' + esquerda(QStringLiteral("DESCONTO.: "), 12) + direita(base::formatFloat(QStringLiteral("##0.00"), m("DESCONTO")), 10)
      << u' ' + esquerda(QStringLiteral("TOTAL....: "), 12) + direita(base::formatFloat(QStringLiteral("###,##0.00"), m("TOTAL")), 10)
      << QString(29, u' ') << QString(29, u' ') << QStringLiteral("</linha_simples>")
      << QStringLiteral("<ce><<Obrigado Pela Preferencia>></CE>") << QStringLiteral("</linha_simples>") << o("OBS")
      << QStringLiteral("</linha_dupla>")
      << QStringLiteral("Relatório emitido em ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), agora) << QStringLiteral("</corte>");
    return l;
}

void TfrmOrcamento::ImprimeBobina()
{
    if (codigoAtual() <= 0)
        return;
    // linhasBobina walks qryItensO, which may still hold another quote's items. The list needs no
    // filter here because only its current row is read.
    abreItens(codigoAtual());
    // A printer module set in impressao takes precedence over the shared core::DMImpressao.
    if (!sale::imprimeComanda(impressao ? impressao : core::DMImpressao, QString(), QStringLiteral("orcamento.txt"), linhasBobina()))
        ui::dialogs().error(QStringLiteral("Erro ao imprimir!"));
}

void TfrmOrcamento::Email()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    const Desabilitado enquanto(btnEmailHabilitado);
    // The name is the same for every quote, so an export replaces the file of the one before.
    const QString pdf = base::pathJoin(pastaTemp(), QStringLiteral("ORCAMENTO.PDF"));
    // Read from the list's row before comOrcamentoAtual sets its filter and moves the cursor.
    const int cliente = int(campo(qryOrcamento, "FK_CLIENTE").asInteger());
    comOrcamentoAtual([&] {
        std::unique_ptr<report::Report> relatorio = report::createReport();
        preparaRelatorio(*relatorio);
        relatorio->exportPdf(pdf);
    });
    core::TFrmEmail email(m_dados);
    email.vNome = campo(m_dados.qryEmpresa, "FANTASIA").asString();
    email.vTipo = QStringLiteral("ORCAMENTO");
    email.vTituloAnexo = QStringLiteral("ORCAMENTO N.") + QString::number(codigo);
    email.eNotaFiscal = false;
    email.AnexaArquivo = true;
    // Only a proposal: the address found for the customer is put into the form before it is shown.
    email.edtEmail = m_dados.buscaemailPessoa(cliente).toLower();
    email.EdtAssunto = QStringLiteral("ORCAMENTO N.") + QString::number(codigo);
    email.edtMensagem = QStringLiteral("SEGUE EM ANEXO ") + email.EdtAssunto;
    email.LstAnexo << pdf;
    email.FormShow();
    // The message is prepared in full first; what happens to it is up to the installed callback,
    // and without one nothing more is done here.
    if (mostraEmail)
        mostraEmail(email);
}

void TfrmOrcamento::Whats()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    // The code is part of the name, so quote 57 gives ORCAMENTO57.pdf and an export of another
    // quote does not replace it. The path is what InsereMensagemZap receives below.
    const QString pdf = base::pathJoin(pastaTemp(), QStringLiteral("ORCAMENTO") + QString::number(codigo) + QStringLiteral(".pdf"));
    const QString cliente = campo(qryOrcamento, "CLIENTE").asString();
    const QString proposta = base::onlyDigits(campo(qryOrcamento, "CELULAR").asString());
    comOrcamentoAtual([&] {
        std::unique_ptr<report::Report> relatorio = report::createReport();
        preparaRelatorio(*relatorio);
        relatorio->exportPdf(pdf);
    });
    // Without the exported file there is nothing to send, so no number is asked for.
    if (!QFileInfo::exists(pdf))
        return;
    QString numero = ui::dialogs().inputBox(QStringLiteral("Digite o numero do whatsapp"), QStringLiteral("Número:"), proposta);
    // A null string is told apart from an empty one: an empty answer is kept and then fails the
    // length test.
    if (numero.isNull())
        numero = proposta; // Cancel keeps the proposal
    // Removes only these seven characters: "(11) 2222-3333" becomes "1122223333", of length 10.
    // Anything else typed, such as a plus sign, stays and counts in the length.
    for (QChar c : {u' ', u'(', u')', u',', u'-', u'.', u'/'})
        numero.remove(c);
    if (numero.size() != 11 && numero.size() != 10) {
        ui::dialogs().warning(QStringLiteral("Numero de Celular Inválido!"));
        return;
    }
    // Hands over the file's path, the number, the text and the names of customer and company; the
    // success message follows when this call returns without throwing.
    m_dados.InsereMensagemZap(pdf, numero, QStringLiteral("Conforme solicitado, segue Orçamento:"), QString(), cliente,
                              campo(m_dados.qryEmpresa, "RAZAO").asString(), QStringLiteral("ORCAMENTO"));
    ui::dialogs().information(QStringLiteral("Solicatação enviada com sucesso!"));
}

} // namespace orders
