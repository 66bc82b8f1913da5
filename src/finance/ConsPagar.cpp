// The payables list: filter, sorting, selection and its commands.
#include "finance/ConsPagar.h"

#include "finance/BaixaPagar.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/SqlTemplate.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {
// AtualizaLista replaces the two markers with the filter and the order clause each time it lists.
// The left join keeps a payable whose supplier row is missing, with a null RAZAO, and the test on
// CODIGO leaves rows numbered zero or less out of all tabs.
const QString kLista = QStringLiteral("select CP.*, P.RAZAO from CPAGAR CP left join PESSOA P on P.CODIGO = CP.FKFORNECE "
                                      "where CP.CODIGO > 0 and CP.FKEMPRESA = :EMPRESA /*where*/ /*ordem*/");
// :CODIGO is filled from the current row of qryCP through the master link made in the constructor;
// no method here sets it by hand.
const QString kPagamentos = QStringLiteral("select CPP.* from CPPAGAMENTO CPP where CPP.FKPAGAR = :CODIGO order by CPP.CODIGO");
} // namespace

// The position in this table is the index held by coluna and used for titulos, so inserting a
// column shifts the later ones and the 1 that FormShow passes. In ordem, %1 marks where the
// direction of the first column goes when a second column follows; AtualizaLista appends the
// direction of the last one. The text up to the first space is also the column a filter compares,
// so the qualified name must come first.
const std::vector<TfrmConsPagar::Coluna> &TfrmConsPagar::colunas()
{
    using B = Busca;
    static const std::vector<Coluna> c{
        {QStringLiteral("_"), QStringLiteral("..."), QStringLiteral("FLAG"), B::Codigo, QStringLiteral("CP.CODIGO")},
        {QStringLiteral("Número"), QStringLiteral("Número"), QStringLiteral("CODIGO"), B::Codigo, QStringLiteral("CP.CODIGO")},
        {QStringLiteral("Emissão"), QStringLiteral("Emissão"), QStringLiteral("DATA"), B::Periodo, QStringLiteral("CP.DATA %1, CP.CODIGO")},
        {QStringLiteral("Produto"), QStringLiteral("Produto"), QStringLiteral("HISTORICO"), B::Texto, QStringLiteral("CP.HISTORICO")},
        {QStringLiteral("Obs"), QStringLiteral("Doc"), QStringLiteral("DOC"), B::Texto, QStringLiteral("CP.DOC")},
        {QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), QStringLiteral("RAZAO"), B::Texto, QStringLiteral("P.RAZAO")},
        {QStringLiteral("Vencimento"), QStringLiteral("Vencimento"), QStringLiteral("DTVENCIMENTO"), B::Periodo,
         QStringLiteral("CP.DTVENCIMENTO %1, CP.CODIGO")},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), QStringLiteral("VALOR"), B::Valor, QStringLiteral("CP.VALOR")},
        {QStringLiteral("Desconto"), QStringLiteral("Desconto"), QStringLiteral("DESCONTO"), B::Valor, QStringLiteral("CP.DESCONTO")},
        {QStringLiteral("Juros Recebido"), QStringLiteral("Juros"), QStringLiteral("JUROS"), B::Valor, QStringLiteral("CP.JUROS")},
        {QStringLiteral("Vl.Pago"), QStringLiteral("Vl.Pago"), QStringLiteral("VLPAGO"), B::Valor, QStringLiteral("CP.VLPAGO")},
        {QStringLiteral("Pago Em"), QStringLiteral("Pago Em"), QStringLiteral("DATA_PAGAMENTO"), B::Periodo,
         QStringLiteral("CP.DATA_PAGAMENTO")},
        {QStringLiteral("Saldo"), QStringLiteral("Saldo"), QStringLiteral("VL_RESTANTE"), B::Valor, QStringLiteral("CP.VL_RESTANTE")},
    };
    return c;
}

// The order fixes the numbers aba takes in AtualizaLista: 0 adds no condition, 1 is open, 2
// overdue, 3 paid. selecaoVisivel and the report heading rely on the same positions.
QStringList TfrmConsPagar::abas()
{
    return {QStringLiteral("Todos"), QStringLiteral("À Pagar"), QStringLiteral("Atrasadas"), QStringLiteral("Pagas")};
}

// qryCP and qryCPPagamento are references to the data core's queries, not copies, so the SQL and
// the master link set here act on shared objects, and the destructor has to undo the link.
TfrmConsPagar::TfrmConsPagar(core::TDados &dados)
    : qryCP(dados.qryCP), qryCPPagamento(dados.qryCPPagamento), qryFornecedores(dados.Conexao), m_dados(dados)
{
    // The constant 0 or 1 in the third column puts the entry for all suppliers first and the names
    // in order after it. The coalesce is needed because joining text with a null CNPJ would make
    // the whole NOME null.
    qryFornecedores.setSql(QStringLiteral("select 0 as CODIGO, cast('<todas os fornecedores>' as varchar(200)) as NOME, 0 as ORDEM "
                                          "from RDB$DATABASE union all select CODIGO, RAZAO || ' | ' || coalesce(CNPJ, ''), 1 "
                                          "from PESSOA where FORN = 'S' order by 3, 2"));
    qryFornecedores.setReadOnly(true);
    qryCPPagamento.close();
    qryCPPagamento.setSql(kPagamentos);
    qryCPPagamento.setReadOnly(true);
    qryCPPagamento.setMaster(&qryCP, QStringLiteral("CODIGO"));
    for (const Coluna &c : colunas())
        titulos << c.titulo;
}

TfrmConsPagar::~TfrmConsPagar()
{
    // The link is cut before qryCP closes, so that the shared payments query no longer depends on
    // a master once the form is gone.
    qryCPPagamento.setMaster(nullptr, {});
    qryCPPagamento.close();
    qryCP.close();
}

void TfrmConsPagar::FormCreate()
{
    m_dados.aMenu = QStringLiteral("MnContasPagar");
    // The period starts as the first of the current month up to today: on 20 May it is 01/05 to
    // 20/05.
    const QDate hoje = base::Clock::today();
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmConsPagar"));
    db::Query &r = m_dados.qryPermissoesBotao;
    // A closed permission query or one without a row counts as no right, so the buttons stay
    // hidden; a flag grants the right when it is exactly "S".
    const auto direito = [&r](const char *flag) {
        if (!r.active() || r.isEmpty())
            return false;
        r.first();
        return campo(r, flag).asString() == QLatin1String("S");
    };
    btnNovoVisivel = direito("INCLUIR");
    // One right, EDITAR, governs change, reversal, settlement and batch together. Their methods
    // test these flags again, so a shortcut key cannot run a hidden command.
    btnAlterarVisivel = btnEstornarVisivel = btnBaixarVisivel = btnLoteVisivel = direito("EDITAR");
}

void TfrmConsPagar::FormShow()
{
    core::reabre(qryFornecedores);
    fornecedor = 0;
    // With -1 no column matches, so TitleClick(1) starts ascending by number. Were coluna still 1
    // and ascending, the same call would flip the list to descending. TitleClick also runs the
    // first listing, which is why the supplier is reset before it.
    coluna = -1;
    TitleClick(1);
    foco = QStringLiteral("edtLoc");
}

void TfrmConsPagar::FormClose()
{
    qryCPPagamento.close();
    qryCP.close();
}

void TfrmConsPagar::TitleClick(int i)
{
    if (i < 0 || i >= int(colunas().size()))
        return;
    // The text was typed for the previous column; a supplier's name left here would be searched as
    // a number or an amount.
    edtLoc.clear();
    // Must run before coluna changes, as it compares the click with the old column. Clicking
    // Vencimento sorts ascending, clicking it again descending, and clicking Valor next ascending
    // again.
    crescente = i != coluna || !crescente;
    coluna = i;
    titulos.clear();
    for (const Coluna &c : colunas())
        titulos << c.tituloOrdenado;
    // The label takes the plain title, before the next statement puts the sort mark on it.
    // Rebuilding titulos above has already removed the mark from the former column.
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[i] + QStringLiteral(">>");
    titulos[i] = QStringLiteral(">>") + titulos[i];
    foco = colunas()[size_t(i)].busca == Busca::Periodo ? QStringLiteral("maskInicio") : QStringLiteral("edtLoc");
    AtualizaLista();
}

// Judges one key, not the whole text: "1,2,3" passes key by key under an amount column, and
// Currency::tryParse decides on it in AtualizaLista.
bool TfrmConsPagar::aceitaNaBusca(QChar c) const
{
    if (coluna < 0 || coluna >= int(colunas().size()))
        return true;
    switch (colunas()[size_t(coluna)].busca) {
    case Busca::Codigo:
        return c.isDigit();
    case Busca::Valor:
        return c.isDigit() || c == u',';
    default:
        return true;
    }
}

// The invalid default date is what tells a bad text from a good one. AtualizaLista calls this
// while it is still building the filter, so the exception leaves qryCP with the rows it had.
QDate TfrmConsPagar::data(const QString &texto) const
{
    const QDate d = base::strToDateDef(texto, QDate());
    if (!d.isValid())
        throw base::Error(QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

// Builds the filter from the screen state, with the values as named parameters, then reopens qryCP
// and the totals. coluna must be a valid index by now, which FormShow ensures through TitleClick.
void TfrmConsPagar::AtualizaLista()
{
    const Coluna &c = colunas()[size_t(coluna)];
    // "CP.DATA %1, CP.CODIGO" gives "CP.DATA"; an entry with a single column gives its whole text.
    const QString col = c.ordem.section(u' ', 0, 0);
    const QString texto = edtLoc.trimmed();
    db::Clause where;
    if (fornecedor > 0)
        where += db::Clause(QStringLiteral(" and CP.FKFORNECE = :FORNECEDOR"), {{"FORNECEDOR", fornecedor}});
    switch (c.busca) {
    case Busca::Periodo:
        // Both end dates are included. With the period off the masks are not parsed, so an
        // incomplete date in them raises no error.
        if (informarPeriodo)
            where += db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" between :LOC1 and :LOC2"),
                                {{"LOC1", data(maskInicio)}, {"LOC2", data(maskFim)}});
        break;
    // Searches by prefix: "12" finds 12, 120 and 1234. The cast is there because the comparison is
    // between texts.
    case Busca::Codigo:
        if (!texto.isEmpty())
            where += db::Clause(QStringLiteral(" and cast(CP.CODIGO as varchar(12)) starting with :LOC"), {{"LOC", texto}});
        break;
    case Busca::Texto:
        if (!texto.isEmpty()) {
            // With "S", "abc" becomes "%abc%" and matches anywhere in the column; otherwise it
            // becomes "abc%" and matches the beginning.
            const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
            where += db::Clause(QStringLiteral(" and ")) +
                     db::likeOnIndex(col, QStringLiteral("LOC"), (porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%"));
        }
        break;
    case Busca::Valor:
        // "1.234,56" turns into "1234.56". The points must go before the comma becomes one, or the
        // decimal point would be removed too.
        if (!texto.isEmpty()) {
            Currency v;
            // Typed with the comma as the decimal separator; a text that is no amount finds nothing.
            where += Currency::tryParse(QString(texto).remove(u'.').replace(u',', u'.'), v)
                         ? db::Clause(QStringLiteral(" and ") + col + QStringLiteral(" >= :LOC"), {{"LOC", QVariant::fromValue(v)}})
                         : db::Clause(QStringLiteral(" and 1 = 0"));
        }
        break;
    }
    switch (aba) {
    // "is distinct from" also lists rows whose SITUACAO is null; a plain <> would drop them.
    case 1:
        where += db::Clause(QStringLiteral(" and CP.SITUACAO is distinct from :PAGA"), {{"PAGA", QStringLiteral("T")}});
        break;
    // The comparison is strict: an instalment due today is not overdue yet.
    case 2:
        where += db::Clause(QStringLiteral(" and CP.DTVENCIMENTO < :HOJE and CP.SITUACAO is distinct from :PAGA"),
                            {{"HOJE", base::Clock::today()}, {"PAGA", QStringLiteral("T")}});
        break;
    case 3:
        where += db::Clause(QStringLiteral(" and CP.SITUACAO = :PAGA"), {{"PAGA", QStringLiteral("T")}});
        break;
    default:
        break;
    }
    const QString direcao = crescente ? QStringLiteral(" asc") : QStringLiteral(" desc");
    // Vencimento in descending order gives "CP.DTVENCIMENTO desc, CP.CODIGO desc", where the code
    // settles the order of equal dates; Valor gives just "CP.VALOR desc".
    QString ordem = c.ordem.contains(QLatin1String("%1")) ? c.ordem.arg(direcao) + direcao : c.ordem + direcao;
    db::applyTemplate(qryCP, kLista, {{QStringLiteral("where"), where}, {QStringLiteral("ordem"), db::Clause(QStringLiteral(" order by ") + ordem)}});
    // EMPRESA belongs to kLista and not to a clause, so it needs its value after the template is
    // applied and before the query opens.
    qryCP.paramByName(QStringLiteral("EMPRESA")).setValue(m_dados.idEmpresa);
    qryCP.open();
    // FormClose closes the payments, so the next listing opens them again; while they are open the
    // master link is left to do its work.
    if (!qryCPPagamento.active())
        qryCPPagamento.open();
    // Both totals add up the rows just listed, so they follow the supplier, the tab and the
    // search.
    lblTotalPagar = base::formatFloat(QStringLiteral(",0.00"), qryCP.sum(QStringLiteral("VL_RESTANTE")));
    lblTotalPago = base::formatFloat(QStringLiteral(",0.00"), qryCP.sum(QStringLiteral("VLPAGO")));
}

void TfrmConsPagar::Atualizar()
{
    // Taken before the reload, which replaces the rows. An instalment that the filter no longer
    // admits is simply not found afterwards.
    const int codigo = codigoAtual();
    AtualizaLista();
    if (codigo > 0)
        qryCP.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmConsPagar::EscolheFornecedor(int codigo)
{
    // A negative code counts as 0, the choice of all suppliers, for which LimpaSelecaoPagar is not
    // run. When it does run, it comes before the listing so that the reload reads its result.
    fornecedor = qMax(0, codigo);
    if (fornecedor > 0)
        db::unitOfWork(m_dados.Conexao, [&] { LimpaSelecaoPagar(m_dados, fornecedor, m_dados.idEmpresa); });
    AtualizaLista();
}

int TfrmConsPagar::codigoAtual()
{
    return qryCP.active() && !qryCP.isEmpty() ? campo(qryCP, "CODIGO").asInteger() : 0;
}

QString TfrmConsPagar::situacaoAtual()
{
    return qryCP.active() && !qryCP.isEmpty() ? campo(qryCP, "SITUACAO").asString() : QString();
}

// An empty list has an empty situation, so the button stays on and podeBaixar tells the user why
// nothing can be settled.
bool TfrmConsPagar::btnBaixarHabilitado()
{
    return situacaoAtual() != QLatin1String("T");
}

// The condition goes into the statement as it stands, so callers put values in params. The names
// FLAG and USUARIO are taken here and would overwrite a caller's own. Unmarking also sets the user
// to null.
void TfrmConsPagar::marca(const QString &where, const QVariantMap &params, bool sim)
{
    QVariantMap p = params;
    p.insert(QStringLiteral("FLAG"), sim ? QStringLiteral("S") : QStringLiteral("N"));
    p.insert(QStringLiteral("USUARIO"), sim ? QVariant(m_dados.idUsuario) : QVariant());
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("update CPAGAR set FLAG = :FLAG, FK_USUARIO = :USUARIO where ") + where, p);
    });
    Atualizar();
}

void TfrmConsPagar::MarcaLinha()
{
    if (!selecaoVisivel() || codigoAtual() <= 0 || campo(qryCP, "VL_RESTANTE").asCurrency() <= Currency())
        return;
    const bool marcada = campo(qryCP, "FLAG").asString() == QLatin1String("S");
    marca(QStringLiteral("CODIGO = :C"), {{"C", codigoAtual()}}, !marcada);
}

void TfrmConsPagar::MarcaTodos(bool sim)
{
    selecionaTodos = sim;
    // An empty list must stop here: it would build "CODIGO in ()", which is not valid SQL.
    if (!selecaoVisivel() || !qryCP.active() || qryCP.isEmpty())
        return;
    QStringList chaves;
    QVariantMap params;
    // Each row gets its own parameter, so three rows give "CODIGO in (:C0,:C1,:C2)". Reading by
    // row number leaves the current row in place, and Atualizar can return to it.
    for (int r = 0; r < qryCP.recordCount(); ++r) {
        const QString nome = QStringLiteral("C%1").arg(r);
        chaves << u':' + nome;
        params.insert(nome, qryCP.value(r, qryCP.fieldIndex(QStringLiteral("CODIGO"))));
    }
    marca(QStringLiteral("CODIGO in (%1)").arg(chaves.join(u',')), params, sim);
}

bool TfrmConsPagar::aprovado()
{
    if (m_dados.eSupervisor)
        return true;
    // Cleared first so that an approval given for an earlier command does not count for this one.
    // Without a callback it stays false and the command is refused.
    m_dados.vAutorizar = false;
    if (aprovaSupervisor)
        aprovaSupervisor();
    return m_dados.vAutorizar;
}

void TfrmConsPagar::Novo()
{
    if (!btnNovoVisivel)
        return;
    if (abreCadastro)
        abreCadastro(0);
    Atualizar();
}

void TfrmConsPagar::Alterar()
{
    if (!btnAlterarVisivel || codigoAtual() <= 0)
        return;
    // Only "A" may be changed; an empty situation is refused as well as "P" and "T", before a
    // supervisor is troubled.
    if (situacaoAtual() != QLatin1String("A")) {
        ui::dialogs().information(QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"));
        return;
    }
    if (!aprovado())
        return;
    if (abreCadastro)
        abreCadastro(codigoAtual());
    Atualizar();
}

void TfrmConsPagar::Excluir()
{
    const int codigo = codigoAtual();
    if (codigo <= 0)
        return;
    if (campo(qryCP, "FK_COMPRA").asInteger() > 0) {
        ui::dialogs().error(QStringLiteral("Lançamento do Contas a Pagar foi feito pela compra!\r\nNão pode ser excluido por aqui!"));
        return;
    }
    if (core::existe(m_dados.Conexao, QStringLiteral("select 1 from CPPAGAMENTO where FKPAGAR = :C"), {{"C", codigo}})) {
        ui::dialogs().information(QStringLiteral("Existe parcela paga!\rNão é possivel excluir título!"));
        return;
    }
    if (!aprovado())
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja excluir Lançamento?"), QStringLiteral("Confirmação")))
        return;
    // The coalesce lets a null FK_COMPRA count as no purchase; comparing null with 0 would match
    // nothing and the row would stay.
    db::unitOfWork(m_dados.Conexao, [&] {
        // Not when a payment came meanwhile: its instalment stays.
        m_dados.Conexao.execSQL(QStringLiteral("delete from CPAGAR where CODIGO = :C and coalesce(FK_COMPRA, 0) = 0 and not exists "
                                               "(select 1 from CPPAGAMENTO where FKPAGAR = :C)"),
                                {{"C", codigo}});
    });
    AtualizaLista();
}

bool TfrmConsPagar::podeBaixar()
{
    if (codigoAtual() <= 0) {
        ui::dialogs().information(QStringLiteral("Não existem contas a serem baixadas"));
        return false;
    }
    if (situacaoAtual() == QLatin1String("T")) {
        ui::dialogs().information(QStringLiteral("Conta já baixada!"));
        return false;
    }
    return true;
}

void TfrmConsPagar::Baixar()
{
    if (!btnBaixarVisivel || !podeBaixar())
        return;
    if (abreBaixa)
        abreBaixa(codigoAtual());
    Atualizar();
}

void TfrmConsPagar::BaixarLote()
{
    if (!btnLoteVisivel || !selecaoVisivel())
        return;
    if (fornecedor <= 0) {
        ui::dialogs().information(QStringLiteral("Selecione o fornecedor!"));
        foco = QStringLiteral("cbFornecedor");
        return;
    }
    // Looks at the current row alone, while the batch opens for the whole supplier.
    if (!podeBaixar())
        return;
    if (abreLote)
        abreLote(fornecedor);
    AtualizaLista();
}

void TfrmConsPagar::Estornar()
{
    if (!btnEstornarVisivel)
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja ESTORNAR parcela paga?"), QStringLiteral("Confirmação")))
        return;
    // Both keys are read before the unit of work, from the current rows. With no payment the code
    // is 0, and the totals are still recomputed.
    const int parcela = codigoAtual();
    const int pagamento =
        qryCPPagamento.active() && !qryCPPagamento.isEmpty() ? campo(qryCPPagamento, "CODIGO").asInteger() : 0;
    if (parcela <= 0)
        return;
    db::unitOfWork(m_dados.Conexao, [&] {
        if (pagamento > 0) {
            m_dados.Conexao.execSQL(QStringLiteral("delete from CPPAGAMENTO where CODIGO = :P"), {{"P", pagamento}});
            // The money did not leave after all: its cash row goes with the payment.
            LimpaCaixaPagamento(m_dados, pagamento);
        }
        // Must follow the delete, so that the sums cover the payments that remain. The coalesce
        // gives zeros when none is left.
        const QVariantMap s = core::linha(
            m_dados.Conexao,
            QStringLiteral("select coalesce(sum(JUROS), 0) as JUROS, coalesce(sum(DESCONTO), 0) as DESCONTO, "
                           "coalesce(sum(VALOR_RECEBIDO), 0) as PAGO from CPPAGAMENTO where FKPAGAR = :C"),
            {{"C", parcela}});
        const auto soma = [&](const char *c) { return s.value(QString::fromLatin1(c)).value<Currency>(); };
        const QVariantMap atual = core::linha(m_dados.Conexao, QStringLiteral("select VALOR, SITUACAO from CPAGAR where CODIGO = :C"),
                                              {{"C", parcela}});
        // Interest is paid on top of VALOR and does not lower the balance, while a discount does.
        // With VALOR 100 and remaining payments of 60, including 10 interest, plus a discount of
        // 5, 60 - 10 + 5 = 55 is settled and 45 remains.
        const Currency restante = atual.value(QStringLiteral("VALOR")).value<Currency>() -
                                  (soma("PAGO") - soma("JUROS") + soma("DESCONTO"));
        // Nothing paid gives "A", a payment with a balance left gives "P", and in other cases the
        // stored letter is kept.
        QString situacao = atual.value(QStringLiteral("SITUACAO")).toString();
        if (soma("PAGO").isZero())
            situacao = QStringLiteral("A");
        else if (restante > Currency())
            situacao = QStringLiteral("P");
        m_dados.Conexao.execSQL(QStringLiteral("update CPAGAR set DESCONTO = :DS, JUROS = :J, VLPAGO = :P, VL_RESTANTE = :V, "
                                               "SITUACAO = :S where CODIGO = :C"),
                                {{"DS", QVariant::fromValue(soma("DESCONTO"))},
                                 {"J", QVariant::fromValue(soma("JUROS"))},
                                 {"P", QVariant::fromValue(soma("PAGO"))},
                                 {"V", QVariant::fromValue(restante)},
                                 {"S", situacao},
                                 {"C", parcela}});
    });
    ui::dialogs().information(QStringLiteral("Estorno de título efetuado com sucesso!"));
    Atualizar();
}

void TfrmConsPagar::preparaRelatorio(report::Report &relatorio)
{
    // Lists again so that the report prints what the screen state asks for now.
    AtualizaLista();
    relatorio.loadFromFile(report::templatePath(QStringLiteral("\\Relatorio\\RelPagar.fr3")));
    core::reabre(m_dados.qryEmpresa);
    relatorio.setDataset(QStringLiteral("frxDBPagar"), report::fromDataset(qryCP));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    // The current title carries the sort mark, which must not appear in the printed heading.
    QString ordenado = titulos.value(coluna);
    ordenado.remove(QStringLiteral(">>"));
    relatorio.setVariable(QStringLiteral("PARAMETRO"),
                          QStringLiteral(" SITUAÇÃO:") + abas().value(aba) + QStringLiteral(" | ORDENADO: ") + ordenado);
}

void TfrmConsPagar::Imprimir()
{
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

} // namespace finance
