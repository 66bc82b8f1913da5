// The receivables list and its commands.
#include "finance/ConsReceber.h"

#include "finance/RecalculoReceber.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DbSource.h"
#include "platform/report/Report.h"

namespace finance {

using base::Currency;
using core::campo;

namespace {

// The list as the data core registers it, markers included: each filtering starts from it.
const char *const kListaPadrao = "select CR.*, pessoa.razao, ved.nome as vendedor from creceber CR "
                                 "left join pessoa on pessoa.codigo=cr.fkcliente "
                                 "left join vendedores ved on ved.codigo=cr.id_vendedor "
                                 "where cr.fkempresa=:id /*where*/ /*ordem*/";

// SQL names by column index. titulosPadrao, camposColunas and the shares in AjustaColunas use the
// same index, so a column must be moved in all four at once. compoe puts the name into both the
// filter and the order clause.
const char *const kOrdem[TfrmConsReceber::kColunas] = {
    "cr.flag",  "cr.codigo",   "cr.data",  "cr.historico", "cr.doc",      "pessoa.razao",    "cr.dtvencimento",
    "cr.valor", "cr.desconto", "cr.juros", "cr.vrecebido", "cr.data_recebimento", "cr.vl_restante"};

// Indexed by abaTipo in the order of abasTipo: 1 stores "T" for Carteira, 2 "C" for Cheques, 3 "R"
// for Cartão and 4 "B" for Boleto. compoe skips entry 0, the tab for all kinds.
const char *const kTipos[] = {"", "T", "C", "R", "B"};

} // namespace

TfrmConsReceber::TfrmConsReceber(core::TDados &dados)
    : qryCR(dados.qryCR), qryCRRecebimento(dados.qryCRRecebimento), qryClientes(dados.Conexao), m_dados(dados)
{
    // The template is kept apart from qryCR because each filtering needs the markers again. When
    // the shared query's text has no where marker, the default list stands in for it.
    m_modelo = qryCR.sql().contains(QLatin1String("/*where*/")) ? qryCR.sql() : QString::fromLatin1(kListaPadrao);
    // The outer select allows sorting by ORDEM and TEXTO over both halves of the union without
    // returning ORDEM. The constant 0 puts the choice of all customers first, and coalesce keeps a
    // null RAZAO or CNPJ from making the whole text null.
    qryClientes.setSql(QStringLiteral(
        "select CODIGO, TEXTO from (select 0 CODIGO, cast(' <todos os clientes>' as varchar(120)) TEXTO, 0 ORDEM "
        "from RDB$DATABASE union all select CODIGO, cast(coalesce(RAZAO, '') || ' | ' || coalesce(CNPJ, '') as varchar(120)), 1 "
        "from PESSOA where CODIGO >= 0 and (CLI = 'S' or PARC = 'S' or ADM = 'S')) order by ORDEM, TEXTO"));
    qryClientes.setReadOnly(true);
    titulos = titulosPadrao();
}

// Column 0 has an empty title: it holds the flag, and TitleClick refuses to sort by it.
const std::array<QString, TfrmConsReceber::kColunas> &TfrmConsReceber::titulosPadrao()
{
    static const std::array<QString, kColunas> t{
        QString(),           QStringLiteral("Número"),   QStringLiteral("Emissão"),     QStringLiteral("Histórico"),
        QStringLiteral("Doc."), QStringLiteral("Cliente"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
        QStringLiteral("Desconto"), QStringLiteral("Juros"), QStringLiteral("Vl.Recebido"), QStringLiteral("Recebido Em"),
        QStringLiteral("Saldo")};
    return t;
}

const std::array<QString, TfrmConsReceber::kColunas> &TfrmConsReceber::camposColunas()
{
    static const std::array<QString, kColunas> c{
        QStringLiteral("FLAG"),      QStringLiteral("CODIGO"), QStringLiteral("DATA"),  QStringLiteral("HISTORICO"),
        QStringLiteral("DOC"),       QStringLiteral("RAZAO"),  QStringLiteral("DTVENCIMENTO"), QStringLiteral("VALOR"),
        QStringLiteral("DESCONTO"),  QStringLiteral("JUROS"),  QStringLiteral("VRECEBIDO"), QStringLiteral("DATA_RECEBIMENTO"),
        QStringLiteral("VL_RESTANTE")};
    return c;
}

// The shares are percentages of the screen width and add up to 93.5, leaving the rest free. At
// 1366 pixels the customer's 20 gives 273.2, rounded to 273, and a 5.5 gives 75.13, rounded to 75.
std::array<int, TfrmConsReceber::kColunas> TfrmConsReceber::AjustaColunas(int larguraTela)
{
    static const double partes[kColunas] = {2, 5.5, 5.5, 6, 15, 20, 6, 5.5, 5.5, 5.5, 5.5, 6, 5.5};
    std::array<int, kColunas> l{};
    for (int i = 0; i < kColunas; ++i)
        l[size_t(i)] = qRound(larguraTela * partes[i] / 100.0);
    return l;
}

// The positions must agree with the values AReceber, Atrasadas and Recebidas that compoe and
// ajustaBotoes compare; the report heading also picks its text from here by index.
const QStringList &TfrmConsReceber::abasSituacao()
{
    static const QStringList a{QStringLiteral("À Receber"), QStringLiteral("Atrasadas"), QStringLiteral("Recebidas"),
                               QStringLiteral("Todos")};
    return a;
}

const QStringList &TfrmConsReceber::abasTipo()
{
    static const QStringList a{QStringLiteral("Todos"), QStringLiteral("Carteira"), QStringLiteral("Cheques"),
                               QStringLiteral("Cartão"), QStringLiteral("Boleto")};
    return a;
}

void TfrmConsReceber::FormCreate()
{
    // The sale screen sets the mode around its call: the list keeps the mode it was opened in.
    m_caixa = m_dados.vLancamentoCaixa;
    // Kept along with the mode: in cash mode Estornar compares the receipt's ID_SUBCAIXA with this
    // value, not with what the data core holds by then.
    m_lote = m_dados.vidLote;
    const QDate hoje = base::Clock::today();
    maskInicio = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(hoje.year(), hoje.month(), 1));
    maskFim = base::formatDateTime(QStringLiteral("dd/mm/yyyy"), hoje);
    informarPeriodo = true;
    core::reabre(qryClientes);
    ajustaBotoes();
}

void TfrmConsReceber::FormShow()
{
    // Makes the next call see a new column, so the list opens ascending by number; with coluna
    // already 1 it could turn to descending instead.
    coluna = -1;
    TitleClick(1);
}

// Derives the button states from the tab, the cash mode and the current row, so it has to run
// again after any of them changes; aplicaFiltragem and voltaPara do that.
void TfrmConsReceber::ajustaBotoes()
{
    flagVisivel = abaSituacao == AReceber || abaSituacao == Atrasadas;
    cobrancaVisivel = abaSituacao == Atrasadas;
    carneVisivel = abaSituacao == AReceber;
    novoVisivel = alterarVisivel = imprimirVisivel = !m_caixa;
    // Without an instalment the button stays enabled, and podeBaixar then explains the refusal.
    // temParcela comes first so that the field is read only when there is a row.
    btnBaixarHabilitado = !temParcela() || campo(qryCR, "SITUACAO").asString() != QLatin1String("T");
}

void TfrmConsReceber::TitleClick(int i)
{
    // Starts at 1, so a click on the flag column leaves the sorting and the search text untouched.
    if (i < 1 || i >= kColunas)
        return;
    edtLoc.clear();
    // Compares with the old column, so it must precede the assignment below: a first click on a
    // column sorts ascending, a second one reverses it.
    crescente = i != coluna || !crescente;
    coluna = i;
    // Starting from the standard titles removes the mark of the former column, and the label takes
    // its text before the new mark is added.
    titulos = titulosPadrao();
    lblLocalizar = QStringLiteral("Localizar <<") + titulos[size_t(i)] + QStringLiteral(">>");
    titulos[size_t(i)] = QStringLiteral(">>") + titulos[size_t(i)];
    foco = (i == 2 || i == 6 || i == 11) ? QStringLiteral("maskInicio") : QStringLiteral("edtLoc");
    Filtrar();
}

void TfrmConsReceber::AbaSituacaoChange(int i)
{
    abaSituacao = i;
    Filtrar();
}

void TfrmConsReceber::AbaTipoChange(int i)
{
    abaTipo = i;
    Filtrar();
}

// The choice is stored before the list is filtered, and the flags are cleared in their own unit of
// work in between, so the rows are read afterwards. Code 0, all customers, clears nothing.
void TfrmConsReceber::ClienteEscolhido(int codigo)
{
    cbCliente = codigo;
    // A new choice starts with no flag of this customer in this company.
    if (codigo > 0)
        db::unitOfWork(m_dados.Conexao, [&] { m_dados.limpaFlagCR(codigo, m_dados.idEmpresa); });
    Filtrar();
}

// An invalid default date shows that the text could not be read. The exception leaves filtroAtual
// before any query is touched, so the list on screen stays.
QDate TfrmConsReceber::data(const QString &texto) const
{
    const QDate d = base::strToDateDef(texto, QDate());
    if (!d.isValid())
        throw base::Error(QStringLiteral("'") + texto + QStringLiteral("' não é uma data válida"));
    return d;
}

// Takes one snapshot of the screen, the company and today's date, so that compoe can work from the
// Filtro alone.
TfrmConsReceber::Filtro TfrmConsReceber::filtroAtual() const
{
    Filtro f;
    f.empresa = m_dados.idEmpresa;
    f.cliente = cbCliente;
    // Before the first sort coluna may be -1; it then counts as the number column, because compoe
    // uses the value as an index into kOrdem.
    f.coluna = coluna < 1 ? 1 : coluna;
    f.crescente = crescente;
    f.situacao = abaSituacao;
    f.tipo = abaTipo;
    f.periodo = informarPeriodo;
    f.porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    f.hoje = base::Clock::today();
    f.texto = edtLoc.trimmed();
    // The masks are parsed just for Emissão, Vencimento and Recebido Em with the period on, so a
    // half-typed date does not block a search by customer or amount.
    const bool colunaDeData = f.coluna == 2 || f.coluna == 6 || f.coluna == 11;
    if (colunaDeData && f.periodo) {
        f.inicio = data(maskInicio);
        f.fim = data(maskFim);
    }
    return f;
}

// Returns the filter and the order apart, because the totals query uses the first without the
// second. Conditions may name columns of CR and pessoa, but not of ved, which the totals query
// does not join.
TfrmConsReceber::Composicao TfrmConsReceber::compoe(const Filtro &f)
{
    Composicao c;
    c.where = db::Clause(QStringLiteral(" and cr.codigo > 0"));
    if (f.cliente != 0)
        c.where += db::Clause(QStringLiteral(" and cr.fkcliente = :CLIENTE"), {{"CLIENTE", f.cliente}});
    const QString coluna = QString::fromLatin1(kOrdem[f.coluna]);
    switch (f.coluna) {
    case 1:
        if (!f.texto.isEmpty()) {
            // The number must match exactly: "12" finds 12 and not 120. Text that is no int, such
            // as "abc" or the too large "3000000000", lists nothing instead of raising an error.
            bool ok = false;
            const int numero = f.texto.toInt(&ok);
            c.where += ok ? db::Clause(QStringLiteral(" and cr.codigo = :NUMERO"), {{"NUMERO", numero}})
                          : db::Clause(QStringLiteral(" and 1 = 0"));
        }
        break;
    case 2:
    case 6:
    case 11:
        // Both dates are included; with the period off, these columns add no condition.
        if (f.periodo)
            c.where += db::Clause(QStringLiteral(" and ") + coluna + QStringLiteral(" between :DATA1 and :DATA2"),
                                  {{"DATA1", f.inicio}, {"DATA2", f.fim}});
        break;
    case 3:
    case 4:
    case 5:
        if (!f.texto.isEmpty()) {
            // "abc" becomes "%abc%" when the company searches by part, otherwise "abc%", which
            // matches the beginning only.
            const QString padrao = (f.porParte ? QStringLiteral("%") : QString()) + f.texto + QStringLiteral("%");
            c.where += db::Clause(QStringLiteral(" and ")) + db::likeOnIndex(coluna, QStringLiteral("LOC"), padrao);
        }
        break;
    // What remains are the amount columns, which list values at or above the one typed. Text that
    // is no amount lists nothing.
    default:
        if (!f.texto.isEmpty()) {
            Currency v;
            c.where += Currency::tryParse(f.texto, v)
                           ? db::Clause(QStringLiteral(" and ") + coluna + QStringLiteral(" >= :VALOR"), {{"VALOR", QVariant::fromValue(v)}})
                           : db::Clause(QStringLiteral(" and 1 = 0"));
        }
        break;
    }
    switch (f.situacao) {
    case AReceber:
        // Rows with a null SITUACAO count as open here, which a plain <> would not allow.
        c.where += db::Clause(QStringLiteral(" and cr.situacao is distinct from :PAGA"), {{"PAGA", QStringLiteral("T")}});
        break;
    case Atrasadas:
        // Strictly before today: an instalment due today is not yet late.
        c.where += db::Clause(QStringLiteral(" and cr.dtvencimento < :HOJE and cr.situacao is distinct from :PAGA"),
                              {{"HOJE", f.hoje}, {"PAGA", QStringLiteral("T")}});
        break;
    case Recebidas:
        c.where += db::Clause(QStringLiteral(" and cr.situacao = :PAGA"), {{"PAGA", QStringLiteral("T")}});
        break;
    default:
        break;
    }
    // The bounds also guard the array: a tab index outside kTipos adds no condition.
    if (f.tipo > 0 && f.tipo < int(std::size(kTipos)))
        c.where += db::Clause(QStringLiteral(" and cr.tipo = :TIPO"), {{"TIPO", QString::fromLatin1(kTipos[f.tipo])}});
    // Equal issue or due dates are ordered by code. The direction applies to the date alone:
    // descending by due date gives "cr.dtvencimento DESC, cr.codigo", so codes still rise within a
    // day.
    QString ordem = QStringLiteral(" order by ") + coluna + (f.crescente ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    if (f.coluna == 2 || f.coluna == 6)
        ordem += QStringLiteral(", cr.codigo");
    c.ordem = db::Clause(ordem);
    return c;
}

// Each request gets the next number, which makes the ones before it stale. If 5 and then 6 were
// asked for, aplicaFiltragem rejects 5 and accepts 6.
int TfrmConsReceber::pedeFiltragem()
{
    return ++m_ultimoPedido;
}

bool TfrmConsReceber::aplicaFiltragem(int pedido, const Composicao &c)
{
    if (pedido != m_ultimoPedido)
        return false; // a later filtering has been asked for: this result is stale
    // Starts from m_modelo, not from the query's present text, so that the former filter does not
    // remain. The company is set after the template and before opening.
    db::applyTemplate(qryCR, m_modelo, {{QStringLiteral("where"), c.where}, {QStringLiteral("ordem"), c.ordem}});
    qryCR.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    qryCR.open();
    db::Query q(m_dados.Conexao);
    // The database adds up the same filter in a query of its own, so the list's cursor is not
    // moved. The join with pessoa is needed because a customer search names pessoa.razao, and
    // coalesce gives zero when no row matches.
    db::applyTemplate(q,
                      QStringLiteral("select coalesce(sum(cr.vl_restante), 0), coalesce(sum(cr.vrecebido), 0) from creceber CR "
                                     "left join pessoa on pessoa.codigo=cr.fkcliente where cr.fkempresa=:id /*where*/"),
                      {{QStringLiteral("where"), c.where}});
    q.paramByName(QStringLiteral("id")).setAsInteger(m_dados.idEmpresa);
    q.open();
    // Read by position, as the two sums have no alias: the open balance first, then the amount
    // received. The values are kept beside the labels for the report.
    totalReceber = q.field(0).asCurrency();
    totalRecebido = q.field(1).asCurrency();
    lblTotalReceber = QStringLiteral("TOTAL À RECEBER | ") + base::formatFloat(QStringLiteral(",0.00"), totalReceber);
    lblTotalRecebido = QStringLiteral("TOTAL RECEBIDO | ") + base::formatFloat(QStringLiteral(",0.00"), totalRecebido);
    ajustaBotoes();
    return true;
}

void TfrmConsReceber::Filtrar()
{
    // The number is taken before the screen is read, so even a filter that fails on a bad date
    // makes earlier requests stale.
    const int pedido = pedeFiltragem();
    aplicaFiltragem(pedido, compoe(filtroAtual()));
}

bool TfrmConsReceber::temParcela() const
{
    return qryCR.active() && !qryCR.isEmpty();
}

int TfrmConsReceber::codigoAtual() const
{
    return temParcela() ? int(qryCR.fieldByName(QStringLiteral("CODIGO")).asInteger()) : 0;
}

void TfrmConsReceber::voltaPara(int codigo)
{
    // Callers take the code before this runs, since the reload replaces the rows.
    Filtrar();
    if (codigo > 0)
        qryCR.locate(QStringLiteral("CODIGO"), codigo);
    // Filtrar set the buttons for the row it opened on; locate may have moved to another, whose
    // situation decides the settle button.
    ajustaBotoes();
}

void TfrmConsReceber::Atualizar()
{
    voltaPara(codigoAtual());
}

void TfrmConsReceber::FlagClick()
{
    // Nothing can be flagged without a balance to settle, or on the tabs that hide the selection.
    if (!flagVisivel || !temParcela() || campo(qryCR, "VL_RESTANTE").asCurrency() <= Currency())
        return;
    const int codigo = codigoAtual();
    // Flagging records the current user, and the branch below lets only that user remove the flag,
    // so two people preparing batches do not undo each other's choice.
    if (campo(qryCR, "FLAG").asString() != QLatin1String("S")) {
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set FLAG = 'S', FK_USUARIO = :U where CODIGO = :C"),
                                    {{"U", m_dados.idUsuario}, {"C", codigo}});
        });
    } else if (campo(qryCR, "FK_USUARIO").asInteger() == m_dados.idUsuario) {
        db::unitOfWork(m_dados.Conexao, [&] {
            m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set FLAG = 'N', FK_USUARIO = null where CODIGO = :C"),
                                    {{"C", codigo}});
        });
    } else {
        return; // another user's flag
    }
    voltaPara(codigo);
}

void TfrmConsReceber::SelecionaTodosClick(bool marcado)
{
    selecionaTodos = marcado;
    if (!flagVisivel || !temParcela())
        return;
    // The codes are collected first because walking the list moves its cursor. The updates then
    // share one unit of work, so either all listed rows change or none does.
    QVector<int> codigos;
    for (qryCR.first(); !qryCR.eof(); qryCR.next())
        codigos << int(campo(qryCR, "CODIGO").asInteger());
    db::unitOfWork(m_dados.Conexao, [&] {
        for (int c : codigos)
            m_dados.Conexao.execSQL(QStringLiteral("update CRECEBER set FLAG = :F where CODIGO = :C"),
                                    {{"F", marcado ? QStringLiteral("S") : QStringLiteral("N")}, {"C", c}});
    });
    Filtrar();
}

void TfrmConsReceber::Novo()
{
    if (!novoVisivel)
        return;
    if (editaParcela)
        editaParcela(0);
    // The list is refreshed whether or not the entry form saved something; its answer is not used
    // here.
    Filtrar();
}

void TfrmConsReceber::Alterar()
{
    if (!alterarVisivel || !temParcela())
        return;
    const QString situacao = campo(qryCR, "SITUACAO").asString();
    // Partly and fully received instalments are refused before approval is sought, so a supervisor
    // is not called for a change that cannot happen.
    if (situacao == QLatin1String("P") || situacao == QLatin1String("T")) {
        ui::dialogs().information(QStringLiteral("Não é permitido alterar contas baixadas Parcialmente ou Totalmente!"));
        return;
    }
    // A supervisor passes directly. Anyone else needs the callback, and when none is installed the
    // change is refused.
    if (!m_dados.eSupervisor && !(aprovaSupervisor && aprovaSupervisor(false)))
        return;
    const int codigo = codigoAtual();
    if (editaParcela)
        editaParcela(codigo);
    voltaPara(codigo);
}

void TfrmConsReceber::Excluir()
{
    if (m_caixa || !temParcela())
        return;
    const int codigo = codigoAtual();
    // Asked of the database and not of the loaded row, so a receipt entered since the last listing
    // is noticed.
    if (core::existe(m_dados.Conexao, QStringLiteral("select CODIGO from CRRECEBIMENTO where FKRECEBER = :C"), {{"C", codigo}})) {
        ui::dialogs().error(QStringLiteral("Não é possivel excluir conta baixada!"));
        return;
    }
    // An instalment another document wrote goes with that document, never from here.
    const auto origem = [this](const char *coluna) { return campo(qryCR, coluna).asInteger() > 0; };
    // The first origin found names the document in the message: sale, then NF-e, then service
    // order. It stays empty for an instalment with none of the three, which may go on to be
    // deleted.
    QString documento;
    if (origem("FK_VENDA"))
        documento = QStringLiteral("Venda");
    else if (origem("FK_NFE"))
        documento = QStringLiteral("NF-e");
    else if (origem("FK_OS"))
        documento = QStringLiteral("Ordem de Serviço");
    if (!documento.isEmpty()) {
        ui::dialogs().error(QStringLiteral("Lançamento do Contas a Receber foi feito pela ") + documento +
                            QStringLiteral("!\r\nNão pode ser excluido por aqui!"));
        return;
    }
    // Approval is asked for here even when the user is a supervisor, unlike in Alterar, and
    // without a callback nothing is deleted.
    if (!(aprovaSupervisor && aprovaSupervisor(true)))
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja excluir Lançamento?"), QStringLiteral("Confirmação")))
        return;
    // The receipt test is repeated inside the delete because the dialogs above take time: an
    // instalment settled meanwhile stays, and the reload shows it.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("delete from CRECEBER where CODIGO = :C and not exists "
                                               "(select 1 from CRRECEBIMENTO where FKRECEBER = :C)"),
                                {{"C", codigo}});
    });
    Filtrar();
}

// Covers the current row only and gives the reason itself, so Baixar and BaixaLote just return
// when it says no.
bool TfrmConsReceber::podeBaixar()
{
    if (!temParcela()) {
        ui::dialogs().information(QStringLiteral("Não existem contas a serem baixadas"));
        return false;
    }
    if (campo(qryCR, "SITUACAO").asString() == QLatin1String("T")) {
        ui::dialogs().information(QStringLiteral("Conta já baixada!"));
        return false;
    }
    return true;
}

void TfrmConsReceber::Baixar()
{
    if (!podeBaixar())
        return;
    // Kept before the settlement screen opens, so the list can return to the same instalment even
    // if the current row changes meanwhile.
    const int codigo = codigoAtual();
    if (baixaParcela)
        baixaParcela(codigo);
    voltaPara(codigo);
}

void TfrmConsReceber::BaixaLote()
{
    if (!flagVisivel)
        return;
    // The batch works for one customer, so the choice of all is refused and the focus goes to the
    // customer box.
    if (cbCliente <= 0) {
        ui::dialogs().information(QStringLiteral("Selecione o Cliente!"));
        foco = QStringLiteral("cbCliente");
        return;
    }
    if (!podeBaixar())
        return;
    const int codigo = codigoAtual();
    if (baixaLote)
        baixaLote(cbCliente);
    voltaPara(codigo);
}

void TfrmConsReceber::Estornar()
{
    if (!temParcela() || !qryCRRecebimento.active() || qryCRRecebimento.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Não existe recebimento para estornar!"));
        return;
    }
    // In cash mode a receipt may be reversed only by the batch it was entered in, as read by
    // FormCreate.
    if (m_caixa && campo(qryCRRecebimento, "ID_SUBCAIXA").asInteger() != m_lote) {
        ui::dialogs().information(QStringLiteral("Recebimento não foi feita por este caixa!"));
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que deseja ESTORNAR parcela recebida?"), QStringLiteral("Confirmação")))
        return;
    // The receipt and the instalment are identified before the unit of work, while both queries
    // still stand on the rows the user confirmed.
    const int baixa = int(campo(qryCRRecebimento, "CODIGO").asInteger());
    const int parcela = codigoAtual();
    // The settlement, its cash rows and the instalment's totals go back together.
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.LimpaCaixa(baixa);
        m_dados.Conexao.execSQL(QStringLiteral("delete from CRRECEBIMENTO where CODIGO = :C"), {{"C", baixa}});
        // Comes after the delete so that the instalment is recomputed without the reversed
        // receipt.
        recalculaParcelaReceber(m_dados.Conexao, parcela);
    });
    voltaPara(parcela);
    ui::dialogs().information(QStringLiteral("Estorno de título efetuado com sucesso!"));
}

void TfrmConsReceber::Imprimir()
{
    if (!imprimirVisivel)
        return;
    std::unique_ptr<report::Report> relatorio = report::createReport();
    preparaRelatorio(*relatorio);
    relatorio->showPreview();
}

// Filters again first, so the rows, the totals and the heading describe the same state. It is
// separate from Imprimir, so a report can be filled without opening the preview.
void TfrmConsReceber::preparaRelatorio(report::Report &relatorio)
{
    Filtrar();
    relatorio.loadFromFile(report::templatePath(QStringLiteral("\\Relatorio\\RelReceber.fr3")));
    relatorio.setDataset(QStringLiteral("frxDBReceber"), report::fromDataset(qryCR));
    relatorio.setDataset(QStringLiteral("frxDBEmpresa"), report::fromDataset(m_dados.qryEmpresa));
    // The standard titles carry no sort mark, so none has to be removed; a column below 1 is named
    // as the number column, the same rule filtroAtual follows.
    relatorio.setVariable(QStringLiteral("PARAMETRO"), QStringLiteral(" SITUAÇÃO:") + abasSituacao().value(abaSituacao) +
                                                           QStringLiteral(" | ORDENADO: ") + titulosPadrao()[size_t(coluna < 1 ? 1 : coluna)]);
    // The totals go as amounts, not as the label texts, which leaves the formatting to the report.
    relatorio.setVariable(QStringLiteral("TOTAL_RECEBER"), QVariant::fromValue(totalReceber));
    relatorio.setVariable(QStringLiteral("TOTAL_RECEBIDO"), QVariant::fromValue(totalRecebido));
}

} // namespace finance
