// The service-order editor's handlers: each user action that writes is one unit of work, its
// stock moves, totals and header included; a refusal anywhere leaves nothing of it behind.
#include "orders/CadOS.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"
#include "sale/ItensVenda.h"

#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

namespace orders {

using base::Currency;
using core::campo;

namespace {

// The header columns this editor hands to TEditorOS. The handlers below reach header values by
// these same strings through os, moedaDe and altera, so a column renamed here has to be renamed
// there too, and the spelling is kept exactly as it stands, FK_ATENDENDE included.
const QStringList kColunasOS{
    "CODIGO", "DATA_EMISSAO", "DATA_INICIO", "HORA_INICIO", "PREVISAO_ENTREGA", "DATA_TERMINO", "HORA_TERMINO",
    "FK_ATENDENDE", "FK_CLIENTE", "NOME", "DOCUMENTO", "FONE1", "FK_EMPRESA", "FK_USUARIO", "SITUACAO", "DESCRICAO",
    "MARCA", "MODELO", "NUMERO_SERIE", "ANO", "PLACA", "KM", "PROBLEMA", "OBSERVACOES", "SUBTOTAL", "SUBTOTAL_PECAS",
    "SUBTOTAL_SERVICOS", "DESC_PERC_PECAS", "DESC_PERC_SERVICOS", "VL_DESC_PECAS", "VL_DESC_SERVICOS", "TOTAL_PRODUTOS",
    "TOTAL_SERVICOS", "TOTAL_GERAL"};

QVariant dinheiro(const Currency &c) { return QVariant::fromValue(c); }

// Rebuilds the time from hour, minute and second only, so 14:03:27.845 is stored as 14:03:27.
QTime horaAgora()
{
    const QTime t = base::Clock::now().time();
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

// Only sets the SQL of the five queries; none is opened here. FormShow opens the lookup lists, and
// reabreItens binds OS and TIPO before it opens the lines.
TfrmCadOS::TfrmCadOS(core::TDados &dados, core::TDMEstoque &estoque)
    : TEditorOS(dados, estoque, kColunasOS), qryItens(dados.Conexao), qryAtendentes(dados.Conexao), qryTecnicos(dados.Conexao),
      qryClientes(dados.Conexao), qryProdutos(dados.Conexao)
{
    // The left join keeps lines that have no technician; VIRTUAL_TECNICO is then null. Ordering by
    // CODIGO shows the lines in code order within the tab.
    qryItens.setSql(QStringLiteral("select D.*, T.FANTASIA VIRTUAL_TECNICO from OS_DETALHE D left join PESSOA T on T.CODIGO = "
                                   "D.FK_FUNCIONARIO where D.FK_OS_MASTER = :OS and D.TIPO = :TIPO order by D.CODIGO"));
    qryItens.setReadOnly(true);
    qryAtendentes.setSql(QStringLiteral("select CODIGO, FANTASIA from PESSOA where ATENDENTE = 'S' order by FANTASIA"));
    qryTecnicos.setSql(QStringLiteral("select CODIGO, FANTASIA from PESSOA where TECNICO = 'S' order by FANTASIA"));
    qryClientes.setSql(QStringLiteral("select CODIGO, CNPJ, RAZAO, CELULAR1, IE from PESSOA where CLI = 'S' and "
                                      "(RAZAO like :RAZAO or CNPJ like :CNPJ) order by RAZAO"));
    qryProdutos.setSql(QStringLiteral("select CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA, PR_CUSTO, UNIDADE, LOCALIZACAO, "
                                      "SERVICO, QTD_ATUAL, GRADE from PRODUTO order by DESCRICAO"));
    for (db::Query *q : {&qryAtendentes, &qryTecnicos, &qryClientes, &qryProdutos})
        q->setReadOnly(true);
}

TfrmCadOS::~TfrmCadOS() = default;

// Fills the lookups and then shows the service tab. The customer search starts with "%" in both
// parameters, so it lists the customers without a typed name. mudaAba comes last and reads the
// lines for codigo(), so the order has to be loaded or started before this runs.
void TfrmCadOS::FormShow()
{
    core::reabre(qryAtendentes);
    core::reabre(qryTecnicos);
    core::reabre(qryProdutos);
    qryClientes.close();
    qryClientes.paramByName(QStringLiteral("RAZAO")).setValue(QStringLiteral("%"));
    qryClientes.paramByName(QStringLiteral("CNPJ")).setValue(QStringLiteral("%"));
    qryClientes.open();
    mudaAba(QStringLiteral("S"));
}

bool TfrmCadOS::btnProdutosVisivel() const
{
    return m_dados.vLiberaProduto;
}

bool TfrmCadOS::btnPessoasVisivel() const
{
    return m_dados.vLiberaPessoa;
}

void TfrmCadOS::recarregaProdutos()
{
    core::reabre(qryProdutos);
}

// The customer list goes back to the full search because "%" is passed as the text; a name
// searched for earlier has to be typed again. Attendants and technicians come from the same PESSOA
// table, so they are reread as well.
void TfrmCadOS::recarregaPessoas()
{
    PesquisaCliente(QStringLiteral("%"));
    core::reabre(qryAtendentes);
    core::reabre(qryTecnicos);
}

void TfrmCadOS::mudaAba(const QString &tipo)
{
    // Anything other than 'P' falls back to 'S', so aba holds one of the two values the TIPO
    // parameter and filtraProdutos compare with.
    aba = tipo == QLatin1String("P") ? tipo : QStringLiteral("S");
    reabreItens();
}

// The parameters are bound while the query is closed, then the cursor goes to posicionaEm when a
// line code is given. It ends in mostraLinhaAtual because reopening can change the current row,
// and the progress buttons must match that row.
void TfrmCadOS::reabreItens(int posicionaEm)
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("OS")).setValue(codigo());
    qryItens.paramByName(QStringLiteral("TIPO")).setValue(aba);
    qryItens.open();
    if (posicionaEm > 0)
        qryItens.locate(QStringLiteral("CODIGO"), posicionaEm);
    mostraLinhaAtual();
}

int TfrmCadOS::linhaAtual()
{
    return qryItens.active() && !qryItens.isEmpty() ? campo(qryItens, "CODIGO").asInteger() : 0;
}

// Exactly one progress button is on for a service line: finish when SITUACAO is 'A', start for any
// other value, which covers both a line not yet started and one already finished ('F'). On a part
// line or an empty grid both are off.
void TfrmCadOS::mostraLinhaAtual()
{
    const bool servico = linhaAtual() > 0 && campo(qryItens, "TIPO").asString() == QLatin1String("S");
    const bool aberto = servico && campo(qryItens, "SITUACAO").asString() == QLatin1String("A");
    btnAbrirServicoHabilitado = servico && !aberto;
    btnFinalizarServicoHabilitado = aberto;
}

void TfrmCadOS::novaLinha()
{
    preparaNovaLinha();
    linha = LinhaOS();
}

// An unknown code returns false before linha is touched. The non-zero codigo taken over here is
// what later makes gravaNaUnidade treat the store as a change instead of a new line.
bool TfrmCadOS::editaLinha(int codigoLinha)
{
    const QVariantMap l = leLinha(codigoLinha);
    if (l.isEmpty())
        return false;
    linha.codigo = codigoLinha;
    linha.tipo = l.value(QStringLiteral("TIPO")).toString();
    linha.produto = l.value(QStringLiteral("FK_PRODUTO")).toInt();
    linha.grade = l.value(QStringLiteral("FK_GRADE")).toInt();
    linha.discriminacao = l.value(QStringLiteral("DISCRIMINACAO")).toString();
    linha.qtd = moeda(l.value(QStringLiteral("QTD")));
    linha.preco = moeda(l.value(QStringLiteral("PRECO")));
    linha.funcionario = l.value(QStringLiteral("FK_FUNCIONARIO")).toInt();
    linha.situacao = l.value(QStringLiteral("SITUACAO")).toString();
    return true;
}

// Throws before changing linha when the product does not exist. Only product, price, kind and
// description are replaced; the quantity and the technician already in the line stay.
void TfrmCadOS::escolheProduto(int codigoProduto)
{
    const QVariantMap p = produto(codigoProduto);
    if (p.isEmpty())
        throw base::Error(QStringLiteral("Produto não encontrado!"));
    linha.produto = codigoProduto;
    linha.preco = moeda(p.value(QStringLiteral("PR_VENDA")));
    linha.tipo = p.value(QStringLiteral("SERVICO")).toString() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("P");
    linha.discriminacao = p.value(QStringLiteral("DESCRICAO")).toString();
}

// Filters the opened product list in memory and, when something was typed, also loads the first
// match into the line in edit through escolheProduto. Returns that product's code, or 0 when
// nothing matches. On the service tab "12" finds only the service with code 12, not 120, while
// "12V" is looked for inside the descriptions.
int TfrmCadOS::filtraProdutos(const QString &texto)
{
    const QString t = texto.trimmed().toUpper();
    // Empty text does not count as digits, so it takes the description branch, where every
    // description contains it: the whole tab is listed and no product is picked.
    bool digitos = !t.isEmpty();
    for (QChar c : t)
        digitos = digitos && c.isDigit();
    const bool servicos = aba == QLatin1String("S");
    qryProdutos.setFilter([t, digitos, servicos](db::Dataset &d) {
        if ((d.fieldByName(QStringLiteral("SERVICO")).asString() == QLatin1String("S")) != servicos)
            return false;
        if (digitos)
            return d.fieldByName(QStringLiteral("CODIGO")).asString() == t;
        return d.fieldByName(QStringLiteral("DESCRICAO")).asString().toUpper().contains(t);
    });
    qryProdutos.first();
    const int primeiro = qryProdutos.isEmpty() ? 0 : campo(qryProdutos, "CODIGO").asInteger();
    if (primeiro > 0 && !t.isEmpty())
        escolheProduto(primeiro);
    return primeiro;
}

// Must run inside a unit of work, since it makes several writes that belong together. The header
// goes first if modified, then the stock moves from the previous product and quantity to the new
// ones: changing a line from 2 to 5 of product 10 passes (10, 2) and (10, 5). Product, variant and
// kind are stored as null when not set, not as 0 or an empty string.
void TfrmCadOS::gravaNaUnidade(LinhaOS &l)
{
    gravaSeModificado();
    moveEstoqueLinha(ProdutoAnterior, QtdAnterior, l.produto, l.qtd);
    QVariantMap colunas{{"CODIGO", l.codigo},
                        {"TIPO", l.tipo.isEmpty() ? QVariant() : QVariant(l.tipo)},
                        {"FK_PRODUTO", l.produto > 0 ? QVariant(l.produto) : QVariant()},
                        {"FK_GRADE", l.grade > 0 ? QVariant(l.grade) : QVariant()},
                        {"DISCRIMINACAO", l.discriminacao},
                        {"QTD", dinheiro(l.qtd)},
                        {"PRECO", dinheiro(l.preco)},
                        {"TOTAL", dinheiro(totalDaLinha(l.qtd, l.preco))},
                        {"FK_FUNCIONARIO", l.funcionario}};
    // User and company are added only for a new line, so changing a line later does not put the
    // current user in place of the one who entered it.
    if (l.codigo == 0) {
        colunas[QStringLiteral("FK_USUARIO")] = m_dados.idUsuario;
        colunas[QStringLiteral("FK_EMPRESA")] = os.value(QStringLiteral("FK_EMPRESA"));
    }
    // The line has to be stored before the totals, because recalculaTotais sums the rows in
    // OS_DETALHE, not the values in memory.
    l.codigo = gravaLinha(colunas);
    recalculaTotais();
}

// Works on a copy of the line, so linha keeps what was entered if the store throws or the
// blank-description check refuses it. Only after the unit has succeeded are linha and the previous
// values cleared and the lists reopened.
bool TfrmCadOS::GravaLinha()
{
    if (linha.discriminacao.trimmed().isEmpty()) {
        ui::dialogs().warning(QStringLiteral("Informe a Descrição do Produto"));
        return false;
    }
    LinhaOS l = linha;
    // The picker opens on every store of a line whose product has variants; Esc keeps the line's
    // variant and price as they were.
    if (l.produto > 0 && escolheGrade && produto(l.produto).value(QStringLiteral("GRADE")).toString() == QLatin1String("S")) {
        const EscolhaGrade g = escolheGrade(l.produto);
        if (g.idGrade > 0) {
            l.grade = g.idGrade;
            l.preco = g.aPreco;
        }
    }
    // gravaNaUnidade writes the new code into the line it gets, so each run uses a fresh copy. If
    // a run throws, l still has its old codigo, and a new line is not mistaken for a stored one.
    unidadeComCabecalho([&] {
        LinhaOS tentativa = l;
        gravaNaUnidade(tentativa);
        l = tentativa;
    });
    // The previous quantity and product are cleared with the line; left in place, they would be
    // counted against the stock of the next line entered.
    linha = LinhaOS();
    QtdAnterior = Currency();
    ProdutoAnterior = 0;
    core::reabre(qryProdutos); // the current stock
    reabreItens(l.codigo);
    return true;
}

bool TfrmCadOS::ExcluiItem()
{
    const int atual = linhaAtual();
    if (atual <= 0)
        return false;
    if (!ui::dialogs().question(QStringLiteral("Deseja Excluir Item?"), QStringLiteral("Confirmação")))
        return false;
    // Product and quantity are taken from the grid row before the unit deletes it, as they are
    // needed to give the stock back.
    const int produtoLinha = campo(qryItens, "FK_PRODUTO").asInteger();
    const Currency qtd = campo(qryItens, "QTD").asCurrency();
    // Stock, deletion and totals succeed or fail together. The totals come after the deletion so
    // that the sum no longer includes this line.
    db::unitOfWork(m_dados.Conexao, [&] {
        devolveEstoque(produtoLinha, qtd);
        apagaLinha(atual);
        recalculaTotais();
    });
    core::reabre(qryProdutos);
    reabreItens();
    return true;
}

// Adds one line per scan and stores it at once through GravaLinha. Returns false when the service
// panel is disabled, the text is blank, the product is not found or the store is refused.
bool TfrmCadOS::LeCodigoBarras(const QString &texto)
{
    if (!pnlServicoHabilitado)
        return false;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    // For "3*7890000000017" the asterisk is at position 1: the text before it gives quantity 3 and
    // the text after it the barcode. Without an asterisk the whole text is the barcode and the
    // quantity is 1.
    const int asterisco = t.indexOf(QLatin1Char('*'));
    const Currency um = Currency::fromUnits(1);
    const Currency qtd = asterisco >= 0 ? sale::TItensVenda::numero(t.left(asterisco), um) : um;
    const QString barra = (asterisco >= 0 ? t.mid(asterisco + 1) : t).trimmed();
    // When several products share a barcode, the one with the lowest code is taken, so the same
    // scan gives the same product each time.
    const int codigoProduto = core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select first 1 CODIGO from PRODUTO where "
                                                                                     "CODBARRA = :B order by CODIGO"),
                                                    {{"B", barra}});
    if (barra.isEmpty() || codigoProduto <= 0) {
        ui::dialogs().warning(QStringLiteral("Produto não encontrado!"));
        return false;
    }
    // A scan always starts a new line: whatever was in edit is dropped, and the cleared previous
    // values mean that no earlier quantity enters the stock move.
    linha = LinhaOS();
    QtdAnterior = Currency();
    ProdutoAnterior = 0;
    escolheProduto(codigoProduto);
    linha.qtd = qtd;
    // Has to follow escolheProduto, which sets the kind from the product; the tab's kind then
    // wins, and the stored line appears in the grid the user is looking at.
    linha.tipo = aba; // the tab the scan was made on
    try {
        // If the store throws, the scanned line is cleared before the exception goes on, so it
        // does not stay in edit as if the user had typed it.
        return GravaLinha();
    } catch (...) {
        linha = LinhaOS();
        throw;
    }
}

// Writes only the given columns of one line, in its own unit, then reopens the grid on that line
// so the buttons show its new state.
void TfrmCadOS::gravaSituacaoLinha(int codigoLinha, const QVariantMap &colunas)
{
    QVariantMap c = colunas;
    c[QStringLiteral("CODIGO")] = codigoLinha;
    db::unitOfWork(m_dados.Conexao, [&] { gravaLinha(c); });
    reabreItens(codigoLinha);
}

// The button flags are refreshed from the current row before they are tested, so the shortcut key
// obeys the same rule as the button even if the row has changed since.
void TfrmCadOS::AbrirServico()
{
    mostraLinhaAtual();
    if (!pnlServicoHabilitado || !btnAbrirServicoHabilitado)
        return;
    const int atual = linhaAtual();
    const bool reinicia = campo(qryItens, "SITUACAO").asString() == QLatin1String("F");
    if (!ui::dialogs().question(reinicia ? QStringLiteral("Tem certeza que Reiniciar Serviço?") : QStringLiteral("Tem certeza que Iniciar Serviço?"),
                                QStringLiteral("Confirmação")))
        return;
    // A restart changes only SITUACAO from 'F' back to 'A'; the first start date and time are
    // kept. Only a first start writes DATA_INICIO and HORA_INICIO.
    if (reinicia) {
        gravaSituacaoLinha(atual, {{"SITUACAO", QStringLiteral("A")}});
        ui::dialogs().information(QStringLiteral("Serviço Reiniciado com Sucesso!"));
        return;
    }
    gravaSituacaoLinha(atual, {{"SITUACAO", QStringLiteral("A")}, {"DATA_INICIO", base::Clock::today()}, {"HORA_INICIO", horaAgora()}});
    ui::dialogs().information(QStringLiteral("Serviço Iniciado com Sucesso!"));
}

// Goes on only when the current row is a service in state 'A', so a line never started or already
// finished does not get a finish time here.
void TfrmCadOS::FinalizarServico()
{
    mostraLinhaAtual();
    if (!pnlServicoHabilitado || !btnFinalizarServicoHabilitado)
        return;
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que Finalizar Serviço?"), QStringLiteral("Confirmação")))
        return;
    gravaSituacaoLinha(linhaAtual(),
                       {{"SITUACAO", QStringLiteral("F")}, {"DATA_TERMINO", base::Clock::today()}, {"HORA_TERMINO", horaAgora()}});
    ui::dialogs().information(QStringLiteral("Serviço Finalizado com Sucesso!"));
}

// Each total is its subtotal less its discount amount; the percentages play no part. Parts of
// 200.00 less 20.00 and services of 100.00 with no discount give 180.00, 100.00 and a TOTAL_GERAL
// of 280.00. Callers must bring the subtotals and amounts up to date first.
void TfrmCadOS::aplicaTotais()
{
    const auto m = [this](const char *c) { return moedaDe(QString::fromLatin1(c)); };
    const Currency produtos = m("SUBTOTAL_PECAS") - m("VL_DESC_PECAS");
    const Currency servicos = m("SUBTOTAL_SERVICOS") - m("VL_DESC_SERVICOS");
    const Currency um = Currency::fromUnits(1);
    altera(QStringLiteral("TOTAL_PRODUTOS"), dinheiro(multiplica4(produtos, um)));
    altera(QStringLiteral("TOTAL_SERVICOS"), dinheiro(multiplica4(servicos, um)));
    altera(QStringLiteral("TOTAL_GERAL"), dinheiro(multiplica4(produtos + servicos, um)));
}

// After a percentage is edited, the amounts follow from it: 10 on a parts subtotal of 250.00 gives
// a discount of 25.00 and TOTAL_PRODUTOS 225.00.
void TfrmCadOS::saiPercentual()
{
    // The amounts are kept in two-decimal columns: rounded there, so the totals shown are the stored ones.
    altera(QStringLiteral("VL_DESC_PECAS"),
           dinheiro(parteDe4(moedaDe(QStringLiteral("SUBTOTAL_PECAS")), moedaDe(QStringLiteral("DESC_PERC_PECAS"))).round(2)));
    altera(QStringLiteral("VL_DESC_SERVICOS"),
           dinheiro(parteDe4(moedaDe(QStringLiteral("SUBTOTAL_SERVICOS")), moedaDe(QStringLiteral("DESC_PERC_SERVICOS"))).round(2)));
    aplicaTotais();
}

// After an amount is edited, the percentages follow from it and the amount itself stays as typed.
// A discount of 100.00 on 300.00 shows 33.33; working the amount out again from that would give
// 99.99, which is why the totals use the amounts.
void TfrmCadOS::saiValor()
{
    altera(QStringLiteral("DESC_PERC_PECAS"),
           dinheiro(percentual4(moedaDe(QStringLiteral("VL_DESC_PECAS")), moedaDe(QStringLiteral("SUBTOTAL_PECAS"))).round(2)));
    altera(QStringLiteral("DESC_PERC_SERVICOS"),
           dinheiro(percentual4(moedaDe(QStringLiteral("VL_DESC_SERVICOS")), moedaDe(QStringLiteral("SUBTOTAL_SERVICOS"))).round(2)));
    aplicaTotais();
}

// Runs inside the caller's unit of work, after the line change, and sees the rows as that unit
// left them. coalesce turns the sums of an order without lines into 0. A line stored without a
// TIPO counts in SUBTOTAL alone, since the other two sums select by kind.
void TfrmCadOS::recalculaTotais()
{
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select coalesce(sum(TOTAL), 0), coalesce(sum(case when TIPO = 'P' then TOTAL end), 0), "
                                  "coalesce(sum(case when TIPO = 'S' then TOTAL end), 0) from OS_DETALHE where FK_OS_MASTER = :OS"),
                   {{"OS", codigo()}}, [this](db::Query &q) {
                       altera(QStringLiteral("SUBTOTAL"), dinheiro(q.field(0).asCurrency().round(2)));
                       altera(QStringLiteral("SUBTOTAL_PECAS"), dinheiro(q.field(1).asCurrency().round(2)));
                       altera(QStringLiteral("SUBTOTAL_SERVICOS"), dinheiro(q.field(2).asCurrency().round(2)));
                   });
    // The discount amounts stay; the percentages are not applied again.
    aplicaTotais();
    gravaCabecalho();
}

// With PESQUISA_POR_PARTE set to 'S', "ana" becomes "%ana%" and matches anywhere in the name;
// otherwise it becomes "ana%" and matches only the start. The document is compared from its start
// in both cases, with the text cut to 14 characters.
void TfrmCadOS::PesquisaCliente(const QString &texto)
{
    const bool porParte = campo(m_dados.qryEmpresa, "PESQUISA_POR_PARTE").asString() == QLatin1String("S");
    qryClientes.close();
    qryClientes.paramByName(QStringLiteral("RAZAO")).setValue((porParte ? QStringLiteral("%") : QString()) + texto + QStringLiteral("%"));
    qryClientes.paramByName(QStringLiteral("CNPJ")).setValue(texto.left(14) + QStringLiteral("%"));
    qryClientes.open();
}

// Copies the current search row into the header in memory; nothing is written to the database
// here. With no result the header keeps the customer it had.
void TfrmCadOS::aplicaCliente()
{
    if (!qryClientes.active() || qryClientes.isEmpty())
        return;
    altera(QStringLiteral("FK_CLIENTE"), campo(qryClientes, "CODIGO").asInteger());
    altera(QStringLiteral("NOME"), campo(qryClientes, "RAZAO").asString());
    altera(QStringLiteral("DOCUMENTO"), campo(qryClientes, "IE").asString());
    altera(QStringLiteral("FONE1"), campo(qryClientes, "CELULAR1").asString());
}

// Takes NOME again from PESSOA by FK_CLIENTE, so the stored name follows the customer code and not
// the text on screen. It is blank when there is no customer or the row is gone, and is cut to 50
// characters.
void TfrmCadOS::antesDeGravar()
{
    const int cliente = os.value(QStringLiteral("FK_CLIENTE")).toInt();
    QString nome;
    if (cliente > 0)
        core::consulta(m_dados.Conexao, QStringLiteral("select RAZAO from PESSOA where CODIGO = :C"), {{"C", cliente}},
                       [&nome](db::Query &q) { nome = q.isEmpty() ? QString() : q.field(0).asString(); });
    os[QStringLiteral("NOME")] = nome.left(50);
}

void TfrmCadOS::Gravar()
{
    // An order already stored and unchanged skips the question and the write, and goes straight to
    // the success message. Answering No leaves without any message.
    if (!gravado || modificado) {
        if (!ui::dialogs().question(QStringLiteral("Deseja salvar OS?"), QStringLiteral("Confirmação")))
            return;
        db::unitOfWork(m_dados.Conexao, [this] { gravaCabecalho(); });
    }
    ui::dialogs().information(QStringLiteral("OS salva com sucesso!"));
}

// Closes the order: it needs at least one stored line and a confirmation, then writes the finish
// date, time and state and calls EstoqueGradeOS in the same unit.
void TfrmCadOS::Finalizar()
{
    if (!btnFinalizarHabilitado)
        return;
    btnFinalizarHabilitado = false;
    // The flag is off while this runs, so a second call made while a dialog is open returns at
    // once. The destructor turns it on again on every way out: a refusal, an exception or success.
    struct Volta {
        TfrmCadOS &t;
        ~Volta() { t.btnFinalizarHabilitado = true; }
    } volta{*this};
    // An order never stored is refused without running the count, because the test on gravado
    // comes first.
    if (!gravado || core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select count(*) from OS_DETALHE where FK_OS_MASTER = :OS"),
                                          {{"OS", codigo()}}) == 0) {
        ui::dialogs().warning(QStringLiteral("Informe os Itens da OS!"));
        return;
    }
    if (!ui::dialogs().question(QStringLiteral("Tem certeza que FINALIZAR OS?"), QStringLiteral("Confirmação")))
        return;
    unidadeComCabecalho([this] {
        os[QStringLiteral("DATA_TERMINO")] = base::Clock::today();
        os[QStringLiteral("HORA_TERMINO")] = horaAgora();
        os[QStringLiteral("SITUACAO")] = QStringLiteral("F");
        gravaCabecalho();
        m_estoque.EstoqueGradeOS(codigo(), QStringLiteral("S"));
    });
    // Reached only when the unit succeeded; if it throws, the editor stays open.
    fechar = true;
}

} // namespace orders
