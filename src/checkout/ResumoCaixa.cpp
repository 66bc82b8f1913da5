// The closing summary: the batch's lines rebuilt from its movements, receipts and finished sales,
// the counted cash with its closing line and general cash-book row, and the closing reports.
#include "checkout/ResumoCaixa.h"

#include "checkout/LinhaCaixa.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"
#include "platform/db/UnitOfWork.h"

#include <QFileInfo>

namespace checkout {

using base::Currency;
using core::campo;

namespace {

const QString kDinheiroZero = QStringLiteral("Atenção! Total em dinheiro no caixa é zero!!");
const QString kInformeDinheiro = QStringLiteral("Atenção! Informe o total em dinheiro no caixa!!");


// The lines of a batch and user, named once: every statement of the summary filters by them.
const QString kDoLote = QStringLiteral(" LOTE = :L and USUARIO = :U");

} // namespace

// ---------------------------------------------------------------------------------------------
// TResumo

TResumo::TResumo(core::TDados &dados) : qryMovimento(dados.Conexao), qryTabela(dados.Conexao), m_dados(dados)
{
    // Both statements are set once here and stay closed; ExecutaSql and OpenTabela bind the batch
    // and user and open them.
    qryMovimento.setSql(sqlMovimento());
    qryMovimento.setReadOnly(true);
    qryTabela.setSql(QStringLiteral("select * from RESUMO_CAIXA where") + kDoLote + QStringLiteral(" order by FLAG, HISTORICO"));
    qryTabela.setReadOnly(true);
}

// The sums without a group by return a row even when nothing matches, so the outer filter drops
// lines with neither entry nor exit. It also drops the zero-exit groups that the withdrawal branch
// makes out of openings and supplies. Sale payments count net of change: 50 paid with 8 given back
// adds 42. The casts give the columns of all five branches matching types and sizes.
QString TResumo::sqlMovimento()
{
    // The sales count through their batch movement (the closing writes it, the reversal removes
    // it) and only once finished: the payment rows of a sale carry no state of their own.
    return QStringLiteral(
        "select HISTORICO, TIPO, ENTRADA, SAIDA from ("
        "select cast('ABERTURA DE CAIXA' as varchar(100)) HISTORICO, cast('D' as varchar(1)) TIPO, "
        "cast(coalesce(sum(ENTRADA), 0) as numeric(18,2)) ENTRADA, cast(0 as numeric(18,2)) SAIDA "
        "from CONTAS_MOVIMENTO where ID_USUARIO = :U and LOTE = :L and FKVENDA = 0 and HISTORICO = 'ABERTURA DE CAIXA' "
        "union all "
        "select cast('SUPRIMENTO DE CAIXA' as varchar(100)), cast('D' as varchar(1)), "
        "cast(coalesce(sum(ENTRADA), 0) as numeric(18,2)), cast(0 as numeric(18,2)) "
        "from CONTAS_MOVIMENTO where ID_USUARIO = :U and LOTE = :L and FKVENDA = 0 and HISTORICO <> 'ABERTURA DE CAIXA' "
        "union all "
        "select cast(HISTORICO as varchar(100)), cast('D' as varchar(1)), cast(0 as numeric(18,2)), "
        "cast(coalesce(sum(SAIDA), 0) as numeric(18,2)) "
        "from CONTAS_MOVIMENTO where ID_USUARIO = :U and LOTE = :L and FKVENDA = 0 group by HISTORICO "
        "union all "
        "select cast(substring('REC.' || coalesce(P.RAZAO, '') from 1 for 100) as varchar(100)), cast(F.TIPO as varchar(1)), "
        "cast(coalesce(sum(R.VALOR_RECEBIDO), 0) as numeric(18,2)), cast(0 as numeric(18,2)) "
        "from CRRECEBIMENTO R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
        "left join FORMA_PAGAMENTO F on F.CODIGO = R.FK_FORMA_PGTO "
        "where R.FKUSUARIO = :U and R.ID_SUBCAIXA = :L group by R.FKCLIENTE, P.RAZAO, F.TIPO "
        "union all "
        "select cast(F.DESCRICAO as varchar(100)), cast(F.TIPO as varchar(1)), "
        "cast(coalesce(sum(FP.VALOR - coalesce(FP.TROCO, 0)), 0) as numeric(18,2)), cast(0 as numeric(18,2)) "
        "from CONTAS_MOVIMENTO M join VENDAS_MASTER V on V.CODIGO = M.FKVENDA "
        "join VENDAS_FPG FP on FP.VENDAS_MASTER = V.CODIGO join FORMA_PAGAMENTO F on F.CODIGO = FP.ID_FORMA "
        "where M.ID_USUARIO = :U and M.LOTE = :L and M.FKVENDA > 0 and FP.VALOR > 0 and V.SITUACAO = 'F' "
        "group by F.CODIGO, F.DESCRICAO, F.TIPO"
        ") where ENTRADA > 0 or SAIDA > 0");
}

// Reads the stored lines, not the movements, so it is only as fresh as the last rebuild. FLAG 'A'
// keeps the closing line out: opening 100, cash sales 250 and a withdrawal of 50 give 300, while a
// closing line taking 300 out would bring the result to 0.
Currency TResumo::Dinheiro(int lote, int usuario)
{
    Currency total;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select coalesce(sum(ENTRADA - SAIDA), 0) from RESUMO_CAIXA where TIPO = 'D' and FLAG = 'A' and") +
                       kDoLote,
                   {{"L", lote}, {"U", usuario}}, [&](db::Query &q) { total = q.field(0).asCurrency(); });
    return total;
}

void TResumo::ExecutaSql(int lote, int usuario, bool reconstroi)
{
    // Query errors reach the caller with the database's own text (db::DatabaseError).
    qryMovimento.close();
    qryMovimento.paramByName(QStringLiteral("L")).setAsInteger(lote);
    qryMovimento.paramByName(QStringLiteral("U")).setAsInteger(usuario);
    // The movement query is opened in both modes, but its rows are stored only when the lines are
    // being rebuilt.
    qryMovimento.open();
    if (reconstroi) {
        // Rebuilt whole or not at all: a failure leaves the lines that were stored.
        db::unitOfWork(m_dados.Conexao, [&] {
            // Clearing first keeps a second rebuild from doubling the lines. The movement query
            // does not read RESUMO_CAIXA, so the loop below is not affected by the delete.
            LimpaResumo(lote, usuario);
            for (qryMovimento.first(); !qryMovimento.eof(); qryMovimento.next()) {
                // GetResumo copies the current movement row into the record fields and
                // InsereResumo writes those same fields, so the two must stay paired and in this
                // order.
                GetResumo(lote, usuario);
                InsereResumo();
            }
        });
    }
    // Runs in both modes, so the grid shows the lines just rebuilt or, without a rebuild, the ones
    // already stored.
    OpenTabela(lote, usuario);
}

// Needs qryMovimento open and on a row. It fills the whole record, so nothing is carried over from
// the previous line or from a closing line prepared by FechaCaixa.
void TResumo::GetResumo(int lote, int usuario)
{
    Codigo = 0; // InsereResumo takes the next free key
    Lote = lote;
    Usuario = usuario;
    Fpg = 0;
    Caixa = m_dados.idCaixa;
    FkEmpresa = core::empresaAtual(m_dados.qryEmpresa);
    Data = base::Clock::now();
    // 'A' marks a movement line and 'B' the closing line; Dinheiro, LimpaFechamento and the order
    // of the grid depend on this split.
    Flag = QStringLiteral("A");
    Historico = campo(qryMovimento, "HISTORICO").asString().left(100);
    Tipo = campo(qryMovimento, "TIPO").asString();
    Entrada = campo(qryMovimento, "ENTRADA").asCurrency();
    Saida = campo(qryMovimento, "SAIDA").asCurrency();
}

// Only fills the record; nothing is stored until InsereResumo runs. The counted cash goes out as
// SAIDA, so the batch's cash lines net to the difference: with 300 expected and 295 counted, 5
// remains.
void TResumo::FechaCaixa(int lote, int usuario, const Currency &contado)
{
    Codigo = 0;
    Lote = lote;
    Usuario = usuario;
    Fpg = m_dados.buscafpg(QStringLiteral("D"));
    Caixa = m_dados.idCaixa;
    FkEmpresa = core::empresaAtual(m_dados.qryEmpresa);
    Data = base::Clock::now();
    Flag = QStringLiteral("B");
    Historico = QStringLiteral("FECHAMENTO DE CAIXA");
    Tipo = QStringLiteral("D");
    Entrada = Currency();
    // Rounded to cents here, as GeraCaixa does for the cash-book row, so both record the same
    // amount.
    Saida = contado.round(2);
}

// Writes whatever the record fields hold, so GetResumo or FechaCaixa must have run just before.
// Removing the closing line first keeps at most one per batch and user, and also means that adding
// a movement line discards a closing made earlier.
void TResumo::InsereResumo()
{
    LimpaFechamento(Lote, Usuario);
    // The new key arrives as the lambda's argument and is what the row stores; Codigo receives it
    // only after the insert returns.
    Codigo = m_dados.InsereNumerado(QStringLiteral("RESUMO_CAIXA"), QStringLiteral("CODIGO"), [this](int chave) {
        const QVariantMap linha{
            {"CODIGO", chave},
            {"LOTE", Lote},
            {"USUARIO", Usuario},
            {"FPG", Fpg},
            {"CAIXA", Caixa},
            {"DATA_HORA", Data},
            {"HISTORICO", Historico},
            {"TIPO", Tipo},
            {"FLAG", Flag},
            {"FKEMPRESA", FkEmpresa},
            {"ENTRADA", QVariant::fromValue(Entrada)},
            {"SAIDA", QVariant::fromValue(Saida)},
        };
        // The statement and its bound values come from the same map, so a column added to the map
        // needs no other change here.
        m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("RESUMO_CAIXA"), linha), linha);
    });
}

// Removes only the 'B' line; the movement lines stay, so the drawer can be counted again without a
// rebuild.
void TResumo::LimpaFechamento(int lote, int usuario)
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from RESUMO_CAIXA where FLAG = 'B' and") + kDoLote, {{"L", lote}, {"U", usuario}});
}

// Removes both kinds of line, the closing line included, which is why a rebuild has to be followed
// by a new closing.
void TResumo::LimpaResumo(int lote, int usuario)
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from RESUMO_CAIXA where") + kDoLote, {{"L", lote}, {"U", usuario}});
}

// Binds by name and keeps the current SQL. AbreResumoCaixa may have replaced the statement of this
// query, but its kind 0 text uses the same :L and :U, so reopening still works.
void TResumo::OpenTabela(int lote, int usuario)
{
    qryTabela.close();
    qryTabela.paramByName(QStringLiteral("L")).setAsInteger(lote);
    qryTabela.paramByName(QStringLiteral("U")).setAsInteger(usuario);
    qryTabela.open();
}

// The delete comes before the zero check, so closing again with nothing counted also removes the
// row of an earlier closing.
void TResumo::GeraCaixa(int lote, const Currency &contado)
{
    // The batch tags its closing row: finishing again (after a report error) replaces it
    // instead of posting the drawer's cash twice.
    m_dados.Conexao.execSQL(QStringLiteral("delete from CAIXA where RESUMO_CAIXA = 'S' and ID_SUBCAIXA = :L and TIPO_MOVIMENTO = 'VA'"),
                            {{"L", lote}});
    if (contado <= Currency())
        return;
    // The fixed text takes 17 characters, the two dashes 2 and the date and time 19, so account
    // and user names longer than 12 together push the end of the time past the cut at 50.
    const QString historico = QStringLiteral("FECHAMENTO DO CX:") + m_dados.vConta + QStringLiteral("-") + m_dados.vUsuario +
                              QStringLiteral("-") + base::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), base::Clock::now());
    // Starts from the common general-cash columns, which bring TIPO_MOVIMENTO 'VA', and adds those
    // of the closing.
    QVariantMap linha = linhaCaixaGeral(m_dados);
    linha.insert(QStringLiteral("DOC"), QStringLiteral("CX.") + QString::number(m_dados.idCaixa));
    linha.insert(QStringLiteral("HISTORICO"), historico.left(50)); // the cash book's column holds 50
    linha.insert(QStringLiteral("ENTRADA"), QVariant::fromValue(contado.round(2)));
    linha.insert(QStringLiteral("SAIDA"), QVariant::fromValue(Currency()));
    linha.insert(QStringLiteral("FKPLANO"), campo(m_dados.qryEmpresa, "ID_PLANO_VENDA").value());
    // This mark, the batch in ID_SUBCAIXA and the 'VA' kind are what the delete at the top looks
    // for; change one side and a repeated closing would leave two rows.
    linha.insert(QStringLiteral("RESUMO_CAIXA"), QStringLiteral("S"));
    linha.insert(QStringLiteral("ID_SUBCAIXA"), lote);
    // The append must come first, because postaLinhaCaixa writes into whatever row of the shared
    // dataset is current.
    novaLinhaCaixa(m_dados);
    postaLinhaCaixa(m_dados, linha);
}

// ---------------------------------------------------------------------------------------------

bool AbreResumoCaixa(int tipo, int lote, int usuario, QString &mensagem, db::Query &query)
{
    // The caller owns the query and gets its statement replaced. On success it is left open for
    // the caller to read.
    query.close();
    if (tipo == 0) {
        // Same rows and order as the grid's own statement, so qryTabela itself can be passed here
        // and still serve the grid afterwards.
        query.setSql(QStringLiteral("select * from RESUMO_CAIXA where LOTE = :L and USUARIO = :U order by FLAG, HISTORICO"));
    } else {
        // Only what was sold: open, saved and cancelled sales of the batch took nothing.
        query.setSql(QStringLiteral(
            "select P.CODIGO, P.DESCRICAO, P.UNIDADE, sum(D.QTD) QTD, sum(D.TOTAL) TOTAL from VENDAS_MASTER V "
            "join VENDAS_DETALHE D on D.FKVENDA = V.CODIGO join PRODUTO P on P.CODIGO = D.ID_PRODUTO "
            "where V.LOTE = :L and V.FK_USUARIO = :U and V.SITUACAO = 'F' "
            "group by P.CODIGO, P.DESCRICAO, P.UNIDADE order by P.DESCRICAO"));
    }
    query.setReadOnly(true);
    // Binding and opening are both inside the try, so a database error becomes the message;
    // exceptions of other types still reach the caller.
    try {
        query.paramByName(QStringLiteral("L")).setAsInteger(lote);
        query.paramByName(QStringLiteral("U")).setAsInteger(usuario);
        query.open();
    } catch (const db::DatabaseError &e) {
        mensagem = QStringLiteral("Erro ao executar consulta: ") + e.message();
        return false;
    }
    // An empty result counts as a failure with a message, although the query itself stays open.
    if (query.isEmpty()) {
        mensagem = QStringLiteral("Não exite dados Para Exibir!!");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TfrmResumoCaixa

TfrmResumoCaixa::TfrmResumoCaixa(core::TDados &dados)
    : Resumo(dados), m_dados(dados), m_vendas(dados.Conexao), m_produtos(dados.Conexao)
{
}

// Gives an empty text when the terminal dataset is closed, has no row or lacks the column. For
// TIPOFECHAMENTO that empty text then ends in the error of sufixoFechamento.
QString TfrmResumoCaixa::campoTerminal(const char *coluna) const
{
    db::Query &t = m_dados.qryTerminal;
    if (!t.active() || t.isEmpty() || !t.findField(QString::fromLatin1(coluna)))
        return {};
    return campo(t, coluna).asString().trimmed();
}

// Call after OpenTabela, since the totals are summed from the grid's rows and so include the
// closing line, while dinheiro leaves it out. With entries of 350, withdrawals of 50 and a closing
// of 300, all in cash, the balance shows 0 and dinheiro stays 300.
void TfrmResumoCaixa::atualizaTotais()
{
    db::Query &t = Resumo.qryTabela;
    const Currency entrada = t.sum(QStringLiteral("ENTRADA"));
    const Currency saida = t.sum(QStringLiteral("SAIDA"));
    lblTotalEntrada = base::formatMoney(entrada);
    lblTotalSaida = base::formatMoney(saida);
    lblSaldoTotal = base::formatMoney(entrada - saida);
    dinheiro = Resumo.Dinheiro(FLote, FUsuario);
    lblDinheiro = base::formatMoney(dinheiro);
}

// FLote, FUsuario, Tag and VwResumo must be set before this call; they decide which lines are
// read, whether they are rebuilt and which controls appear.
void TfrmResumoCaixa::FormShow()
{
    Resumo.ExecutaSql(FLote, FUsuario, Tag == 1);
    atualizaTotais();
    if (Tag == 1) {
        lblValorVisivel = edtValorVisivel = btnFinalizarVisivel = true;
        // Without the company's leave the operator counts the drawer without seeing what it
        // should hold.
        const bool exibe = campo(m_dados.qryEmpresa, "EXIBE_RESUMO_CAIXA").asString() == QLatin1String("S");
        // The print button and the totals go together, and the receipt button takes their place,
        // so F2 finds exactly one of the two buttons here.
        totaisVisivel = valoresVisiveis = btnImprimirVisivel = exibe;
        btnReciboVisivel = !exibe;
    } else {
        lblValorVisivel = edtValorVisivel = btnFinalizarVisivel = false;
        totaisVisivel = valoresVisiveis = btnImprimirVisivel = true;
        btnReciboVisivel = false;
    }
    // Comes last so that view-only wins over both branches above. It hides the input and the
    // buttons but not the totals, and with Tag 1 the lines have still been rebuilt.
    if (VwResumo)
        lblValorVisivel = edtValorVisivel = btnFinalizarVisivel = btnImprimirVisivel = btnReciboVisivel = false;
}

// A blank box counts as zero; text that is not a number, or a negative one, throws base::Error,
// which the button handlers catch and show.
Currency TfrmResumoCaixa::contado() const
{
    const QString texto = edtValor.trimmed();
    Currency valor;
    if (texto.isEmpty())
        return valor;
    if (!Currency::tryParse(texto, valor) || valor.isNegative())
        throw base::Error(QStringLiteral("Valor inválido!"));
    return valor;
}

// Compares only zero against non-zero, using dinheiro from the last atualizaTotais. With 300
// expected, a count of 295 passes and the difference is left to show in the summary; a count of 0
// is refused.
bool TfrmResumoCaixa::confereDinheiro(const Currency &valor)
{
    if (dinheiro.isZero() && !valor.isZero()) {
        ui::dialogs().error(kDinheiroZero);
        return false;
    }
    if (!dinheiro.isZero() && valor.isZero()) {
        ui::dialogs().error(kInformeDinheiro);
        return false;
    }
    return true;
}

void TfrmResumoCaixa::gravaFechamento(const Currency &valor, bool comLivroCaixa)
{
    {
        // One unit keeps the closing line and the cash-book row together: if GeraCaixa fails, the
        // previous closing line is not lost either.
        db::unitOfWork(m_dados.Conexao, [&] {
            Resumo.LimpaFechamento(FLote, FUsuario);
            // FechaCaixa prepares the record that InsereResumo stores, so they cannot be swapped.
            Resumo.FechaCaixa(FLote, FUsuario, valor);
            Resumo.InsereResumo();
            if (comLivroCaixa)
                Resumo.GeraCaixa(FLote, valor); // its post joins the closing's unit
        });
    }
    // The grid is read again only after the unit has ended, and before the totals, which are
    // summed from it.
    Resumo.OpenTabela(FLote, FUsuario);
    atualizaTotais();
}

// Returns true only when the closing was stored and its report shown. After a report error it
// returns false with the closing kept, and pressing again replaces both the closing line and the
// cash-book row.
bool TfrmResumoCaixa::btnFinalizarClick()
{
    // The shortcut can arrive while the button is hidden, so visibility also decides whether
    // closing is allowed.
    if (!btnFinalizarVisivel)
        return false;
    try {
        const Currency valor = contado();
        if (!confereDinheiro(valor))
            return false;
        gravaFechamento(valor, true);
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    // Set once the closing is stored and before the report is tried, so a printing error does not
    // take it back.
    m_dados.vPodeFecharCaixa = true;
    // The closing is stored: a report that fails keeps the dialog open, and leaving it then
    // still closes the register.
    try {
        ImprimeFechamento();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
        return false;
    }
    return true;
}

// Follows the visible button, and does nothing when both are hidden, as in view-only mode.
void TfrmResumoCaixa::F2()
{
    if (btnImprimirVisivel)
        btnImprimirClick();
    else if (btnReciboVisivel)
        btnReciboClick();
}

// For other tags it returns true without writing, so printing an earlier batch leaves its stored
// lines alone.
bool TfrmResumoCaixa::gravaAntesDeImprimir()
{
    // The current batch's print carries the closing line with the cash counted so far.
    if (Tag != 1)
        return true;
    const Currency valor = contado();
    if (!confereDinheiro(valor))
        return false;
    // False leaves the general cash book untouched: printing stores a provisional closing line,
    // which the next print or the final closing replaces.
    gravaFechamento(valor, false);
    return true;
}

// Checked before loading, so a missing template is reported with its full path.
QString TfrmResumoCaixa::arquivoRelatorio(const QString &nome)
{
    const QString arquivo = report::templatePath(QStringLiteral("\\Relatorio\\") + nome);
    if (!QFileInfo::exists(arquivo))
        throw base::Error(QStringLiteral("Relatório não encontrado: %1").arg(arquivo));
    return arquivo;
}

void TfrmResumoCaixa::btnImprimirClick()
{
    try {
        if (!gravaAntesDeImprimir())
            return;
        // With Tag 1 the closing line was just written, so there is at least one row. An earlier
        // batch without stored lines ends here with no report and no message.
        if (Resumo.qryTabela.active() && !Resumo.qryTabela.isEmpty())
            ImprimeFechamento();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

void TfrmResumoCaixa::btnReciboClick()
{
    try {
        if (!gravaAntesDeImprimir())
            return;
        const QString arquivo = arquivoRelatorio(QStringLiteral("RelReciboCaixaBobina.fr3"));
        QString mensagem;
        // A query of its own leaves the grid's dataset alone. Being declared before the report, it
        // is also destroyed after it, so the report never outlives its data.
        db::Query resumo(m_dados.Conexao);
        if (!AbreResumoCaixa(0, FLote, FUsuario, mensagem, resumo))
            throw base::Error(mensagem);
        std::unique_ptr<report::Report> relatorio = report::createReport();
        relatorio->loadFromFile(arquivo);
        ligaResumo(*relatorio, resumo);
        relatorio->showPreview();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
}

// MEIAFOLHA matters only for kind 0: "0" with "S" gives "_Meia" and 2 copies, hence the template
// RelResumoCaixa_Meia.fr3, while "2" gives "80_D" and 1 copy whatever MEIAFOLHA holds. Kind 0 with
// a blank MEIAFOLHA matches no case and throws.
QString TfrmResumoCaixa::sufixoFechamento(const QString &tipoFechamento, const QString &meiaFolha, int &copias)
{
    copias = 1;
    const QString tipo = tipoFechamento.trimmed();
    if (tipo == QLatin1String("0") && meiaFolha.trimmed() == QLatin1String("N"))
        return QStringLiteral("Padrao");
    if (tipo == QLatin1String("0") && meiaFolha.trimmed() == QLatin1String("S")) {
        copias = 2;
        return QStringLiteral("_Meia");
    }
    if (tipo == QLatin1String("1"))
        return QStringLiteral("A4_D");
    if (tipo == QLatin1String("2"))
        return QStringLiteral("80_D");
    if (tipo == QLatin1String("3"))
        return QStringLiteral("80mm");
    throw base::Error(QStringLiteral("Tipo de fechamento inválido: %1").arg(tipoFechamento));
}

// Must agree with the suffixes of sufixoFechamento: these two templates also get the sales and
// products datasets, and a new detailed kind has to be added in both places.
bool TfrmResumoCaixa::detalhado(const QString &sufixo)
{
    return sufixo == QLatin1String("A4_D") || sufixo == QLatin1String("80_D");
}

// The expression and the comparison are put into the SQL text, as neither can be a bound
// parameter, so pass only fixed column expressions from the code. There is no FLAG filter, so
// unlike Dinheiro the closing line is counted.
Currency TfrmResumoCaixa::somaTipo(const char *expressao, bool dinheiroTipo)
{
    Currency total;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select coalesce(sum(%1), 0) from RESUMO_CAIXA where TIPO %2 'D' and")
                           .arg(QString::fromLatin1(expressao), dinheiroTipo ? QStringLiteral("=") : QStringLiteral("<>")) +
                       kDoLote,
                   {{"L", FLote}, {"U", FUsuario}}, [&](db::Query &q) { total = q.field(0).asCurrency(); });
    return total;
}

// Names are matched without regard to case. An unknown name gives a null text, which ligaResumo
// reports to the report engine as not handled.
QString TfrmResumoCaixa::variavel(const QString &nome)
{
    const QString n = nome.toUpper();
    if (n == QLatin1String("CAIXA"))
        return m_dados.vConta;
    if (n == QLatin1String("USUARIO"))
        return m_dados.vUsuario;
    if (n == QLatin1String("VALOR")) {
        Currency valor;
        Currency::tryParse(edtValor.trimmed(), valor);
        return base::formatMoney(valor);
    }
    if (n == QLatin1String("PARAMETROS"))
        return QStringLiteral("DATA: ") + base::formatDateTime(QStringLiteral("dd/mm/yyyy"), base::Clock::today()) +
               QStringLiteral(" | USUÁRIO: ") + m_dados.vUsuario + QStringLiteral(" | CAIXA: ") + QString::number(m_dados.idCaixa);
    // The totals are read again at every request: the closing line may have been written since.
    if (n == QLatin1String("ENTRADAD"))
        return base::formatMoney(somaTipo("ENTRADA", true));
    if (n == QLatin1String("SAIDAD"))
        return base::formatMoney(somaTipo("SAIDA", true));
    // Exits less entries, the reverse of TOTALT, because the closing line counts as an exit. With
    // entries of 350, withdrawals of 50 and 295 counted, the result is 345 - 350 = -5: a shortage
    // is negative and a surplus positive.
    if (n == QLatin1String("TOTALD"))
        return base::formatMoney(somaTipo("SAIDA - ENTRADA", true));
    if (n == QLatin1String("ENTRADAT"))
        return base::formatMoney(somaTipo("ENTRADA", false));
    if (n == QLatin1String("SAIDAT"))
        return base::formatMoney(somaTipo("SAIDA", false));
    if (n == QLatin1String("TOTALT"))
        return base::formatMoney(somaTipo("ENTRADA - SAIDA", false));
    return {};
}

// The dataset names are the ones the templates refer to, so renaming one here breaks its link. The
// callback keeps a pointer to this form, which must therefore outlive the report.
void TfrmResumoCaixa::ligaResumo(report::Report &relatorio, db::Query &resumo)
{
    relatorio.setDataset(QStringLiteral("frxDBResumo"), report::fromDataset(resumo));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    relatorio.setVariableCallback([this](const QString &nome, QVariant &valor) {
        const QString texto = variavel(nome);
        // Tests for null, not for empty, so a variable whose value is an empty but non-null text
        // still counts as answered.
        if (texto.isNull())
            return false;
        valor = texto;
        return true;
    });
}

void TfrmResumoCaixa::preparaFechamento(report::Report &relatorio)
{
    // Also sets Copias. The kind and the template file are settled first, so a wrong setting fails
    // before a query is run.
    const QString sufixo = sufixoFechamento(campoTerminal("TIPOFECHAMENTO"), campoTerminal("MEIAFOLHA"), Copias);
    const QString arquivo = arquivoRelatorio(QStringLiteral("RelResumoCaixa%1.fr3").arg(sufixo));
    QString mensagem;
    // The report reads the grid's own dataset, reopened here; that is why ImprimeFechamento opens
    // the grid again after the preview.
    if (!AbreResumoCaixa(0, FLote, FUsuario, mensagem, Resumo.qryTabela))
        throw base::Error(mensagem);
    relatorio.loadFromFile(arquivo);
    ligaResumo(relatorio, Resumo.qryTabela);
    if (detalhado(sufixo)) {
        // One row per finished sale of the batch that has items.
        m_vendas.close();
        // The inner join leaves out sales without items. DESCONTO, ACRESCIMO and TOTAL belong to
        // the sale and are grouped rather than summed, since the join repeats them for each item.
        m_vendas.setSql(QStringLiteral(
            "select V.CODIGO, V.DATA_EMISSAO DATA, V.DESCONTO, V.ACRESCIMO, V.NOME RAZAO, V.TOTAL, count(D.CODIGO) ITENS, "
            "sum(D.TOTAL) TOTAL_GERAL from VENDAS_MASTER V join VENDAS_DETALHE D on D.FKVENDA = V.CODIGO "
            "where V.LOTE = :L and V.FK_USUARIO = :U and V.SITUACAO = 'F' "
            "group by V.CODIGO, V.DATA_EMISSAO, V.DESCONTO, V.ACRESCIMO, V.NOME, V.TOTAL order by V.DATA_EMISSAO, V.CODIGO"));
        m_vendas.setReadOnly(true);
        m_vendas.paramByName(QStringLiteral("L")).setAsInteger(FLote);
        m_vendas.paramByName(QStringLiteral("U")).setAsInteger(FUsuario);
        m_vendas.open();
        relatorio.setDataset(QStringLiteral("frxDBqrVenda"), report::fromDataset(m_vendas));
        // A detailed closing needs at least one product sold; a batch with only an opening and
        // supplies stops here with an error.
        if (!AbreResumoCaixa(1, FLote, FUsuario, mensagem, m_produtos))
            throw base::Error(mensagem.trimmed().isEmpty()
                                  ? QStringLiteral("Erro interno: Fechamento sem produtos, use o da bobina!!!")
                                  : QStringLiteral("Erro ao executar fechamento de produtos: ") + mensagem);
        // m_vendas and m_produtos are members, so they stay open after this method returns, while
        // the caller shows the report.
        relatorio.setDataset(QStringLiteral("frxDBDProdutos"), report::fromDataset(m_produtos));
    }
}

void TfrmResumoCaixa::ImprimeFechamento()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaFechamento(*relatorio);
    relatorio->showPreview();
    Resumo.OpenTabela(FLote, FUsuario); // the grid again, which the report read
}

} // namespace checkout
