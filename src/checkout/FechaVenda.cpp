// The sale-closing screen's payment page: the sale and its payment rows, the grid's edits and
// letters, the remaining amount and change, discount, surcharge and price table, the customer
// picker, the bill split, the receipt CPF and the closing of the dialog.
#include "checkout/FechaVenda.h"

#include "checkout/LinhaVenda.h"

#include "core/CamposDataset.h"
#include "core/Consultas.h"
#include "core/Dados.h"
#include "core/Insercao.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fiscalutil/Documento.h"

namespace checkout {

using base::Currency;
using core::campo;

namespace {

// A discount or surcharge typed below zero, or a discount beyond the items, is refused before
// the sale changes: the total never goes above the surcharge limit or below zero through it.
void confereValor(const Currency &valor, const Currency &limite, bool desconto)
{
    if (valor.isNegative())
        throw base::Error(QStringLiteral("Valor inválido!"));
    // limite is read only for discounts; the surcharge callers pass an empty amount. Equality
    // passes: with a limit of 100, a discount of 100 is accepted and 100.01 refused.
    if (desconto && valor > limite)
        throw base::Error(QStringLiteral("Desconto maior que o valor da venda!"));
}

} // namespace

QString letraFlag(int linha)
{
    // Row 0 and row 1 both give A; from there the letters run on to U at row 21, then from W at
    // row 22 to Z at row 25. Other rows give an empty string.
    if (linha == 0)
        return QStringLiteral("A");
    if (linha >= 1 && linha <= 21)
        return QString(QChar(u'A' + linha - 1));
    if (linha >= 22 && linha <= 25)
        return QString(QChar(u'W' + linha - 22));
    return {};
}

QString limpaDocumento(const QString &documento)
{
    // Only the listed punctuation is dropped, so letters and digits survive: "12.345.678/0001-90"
    // becomes the 14 characters "12345678000190".
    QString r;
    for (const QChar c : documento)
        if (!QStringLiteral(" (),-./").contains(c))
            r += c;
    return r;
}

TfrmFechaVenda::TfrmFechaVenda(core::TDados &dados) : m_dados(dados)
{
    // The card step, the conclusion and the default action request the online issue through it.
    transmiteNFCe = [this] { emiteOnline(); };
}

TfrmFechaVenda::~TfrmFechaVenda() = default;

QString TfrmFechaVenda::empresa(const char *coluna) const
{
    return linhaEmpresa(m_dados).value(QString::fromLatin1(coluna)).toString().trimmed();
}

Currency TfrmFechaVenda::empresaValor(const char *coluna) const
{
    return comoValor(linhaEmpresa(m_dados).value(QString::fromLatin1(coluna)));
}

int TfrmFechaVenda::clientePadrao() const
{
    return core::primeiroInteiro(m_dados.Conexao, QStringLiteral("select CLIENTE_PADRAO from VENDAS_PARAMETROS where EMPRESA = :E"),
                                 {{"E", m_dados.idEmpresa}});
}

QString TfrmFechaVenda::terminal(const char *coluna) const
{
    // Reads the row leTerminal stored last, not the database; a caller that needs current settings
    // runs leTerminal first.
    return m_terminal.value(QString::fromLatin1(coluna)).toString().trimmed();
}

void TfrmFechaVenda::leTerminal()
{
    m_terminal = linha(m_dados.Conexao, QStringLiteral("select * from VENDAS_TERMINAIS where NOME = :N"),
                       {{"N", core::TDados::Getcomputer()}});
}

void TfrmFechaVenda::abreVenda(int codigo)
{
    // Clearing the whole record first keeps values of a previously opened sale from surviving. The
    // code must be set before the two reads, since both use it as their query parameter.
    venda = {};
    venda.codigo = codigo;
    leVenda();
    lePagamentos();
}

void TfrmFechaVenda::leVenda()
{
    // The left joins keep a sale without customer or salesperson in the result; its virtual fields
    // then read as empty text.
    const QVariantMap v = linha(m_dados.Conexao,
                                QStringLiteral("select VM.*, C.RAZAO as VIRTUAL_CLIENTE, C.CNPJ as VIRTUAL_CNPJ, "
                                               "VE.NOME as VIRTUAL_VENDEDOR from VENDAS_MASTER VM "
                                               "left join PESSOA C on C.CODIGO = VM.ID_CLIENTE "
                                               "left join VENDEDORES VE on VE.CODIGO = VM.FK_VENDEDOR where VM.CODIGO = :V"),
                                {{"V", venda.codigo}});
    if (v.isEmpty())
        throw base::Error(QStringLiteral("Venda %1 não encontrada.").arg(venda.codigo));
    const auto t = [&v](const char *c) { return v.value(QString::fromLatin1(c)).toString(); };
    // A null key reads as 0, which stands for "none" in memory; gravaVenda turns a customer or
    // price table of 0 back into null.
    const auto n = [&v](const char *c) { return v.value(QString::fromLatin1(c)).toInt(); };
    const auto m = [&v](const char *c) { return comoValor(v.value(QString::fromLatin1(c))); };
    venda.idCliente = n("ID_CLIENTE");
    venda.fkVendedor = n("FK_VENDEDOR");
    venda.fkTabela = n("FK_TABELA");
    venda.fkOs = n("FK_OS");
    venda.fkOrcamento = n("FKORCAMENTO");
    venda.nome = t("NOME");
    venda.cpfNota = t("CPF_NOTA");
    venda.observacoes = t("OBSERVACOES");
    venda.situacao = t("SITUACAO");
    venda.dataEmissao = v.value(QStringLiteral("DATA_EMISSAO")).toDate();
    venda.subtotal = m("SUBTOTAL");
    venda.desconto = m("DESCONTO");
    venda.percentual = m("PERCENTUAL");
    venda.acrescimo = m("ACRESCIMO");
    venda.percentualAcrescimo = m("PERCENTUAL_ACRESCIMO");
    venda.total = m("TOTAL");
    venda.dinheiro = m("DINHEIRO");
    venda.troco = m("TROCO");
    venda.virtualCliente = t("VIRTUAL_CLIENTE");
    venda.virtualCnpj = t("VIRTUAL_CNPJ");
    venda.virtualVendedor = t("VIRTUAL_VENDEDOR");
}

void TfrmFechaVenda::lePagamentos()
{
    pagamentos.clear();
    // Ordering by CODIGO gives the rows a stable position. That matters because linhaAtual and
    // gravaValor address a payment by its index, and RecalculaPagamentos fills index 0.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select P.CODIGO, P.ID_FORMA, P.TIPO, P.VALOR, P.TROCO, P.FEZ_TEF, F.DESCRICAO, F.ATALHO "
                                  "from VENDAS_FPG P left join FORMA_PAGAMENTO F on F.CODIGO = P.ID_FORMA "
                                  "where P.VENDAS_MASTER = :V order by P.CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           pagamentos << LinhaPagamento{int(campo(q, "CODIGO").asInteger()), int(campo(q, "ID_FORMA").asInteger()),
                                                        campo(q, "TIPO").asString().trimmed(), campo(q, "VALOR").asCurrency(),
                                                        campo(q, "TROCO").asCurrency(), campo(q, "FEZ_TEF").asString().trimmed(),
                                                        campo(q, "DESCRICAO").asString(), campo(q, "ATALHO").asString().trimmed()};
                   });
    // Keeps the current row inside the reloaded list: with linhaAtual at 4 and three rows left it
    // moves to 2, and an empty list resets it to 0.
    if (linhaAtual >= pagamentos.size())
        linhaAtual = pagamentos.isEmpty() ? 0 : int(pagamentos.size()) - 1;
}

void TfrmFechaVenda::FormCreate()
{
    // Both patterns match any text, so the picker starts with all eligible customers that have a
    // name or a document.
    abreClientes(QStringLiteral("%"), QStringLiteral("%"));
    tabelas.clear();
    core::consulta(m_dados.Conexao, QStringLiteral("select CODIGO, DESCRICAO, ACRESCIMO from TABELA_PRECO order by DESCRICAO"), {},
                   [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           tabelas << TabelaPreco{int(campo(q, "CODIGO").asInteger()), campo(q, "DESCRICAO").asString(),
                                                  campo(q, "ACRESCIMO").asCurrency()};
                   });
    pnlDesconto = empresa("HABILITA_DESCONTO_PDV") == QLatin1String("S");
    pnlAcrescimo = empresa("HABILITA_ACRESCIMO") == QLatin1String("S");
}

void TfrmFechaVenda::FormShow()
{
    m_dados.vForm = this;
    // A link made to another sale's short items never lets this sale's items through.
    m_dados.vMudouEstoque = false;
    // Tag 2 opens the page for choosing a price table, with the discount and surcharge panels
    // hidden; any other value keeps those panels as FormCreate set them from the company row.
    if (Tag == 2) {
        pnlDesconto = pnlAcrescimo = false;
        pnlTabela = true;
        foco = QStringLiteral("cbTabela");
    } else {
        pnlTabela = false;
        // Focus goes to the first editor that is shown: discount, then surcharge, then the grid,
        // the last only on a cashier terminal.
        if (pnlPagamentoHabilitado)
            foco = pnlDesconto ? QStringLiteral("edtPercentual")
                   : pnlAcrescimo ? QStringLiteral("edtPercAcrescimo")
                   : m_dados.TerminalCaixa ? QStringLiteral("grade")
                                           : QString();
    }
    vFinalizou = false;
    // This adds the missing payment rows to the database only. The grid sees them after
    // lePagamentos below, and RecalculaPagamentos then has a first row to fill.
    GeraFormasPagamento();
    if (vTelaPEDIDO.isEmpty())
        vTelaPEDIDO = QStringLiteral("N");
    lePagamentos();
    RecalculaPagamentos();
    // A sale that came from a service order or a quote has its discount panel disabled;
    // edtPercentualExit also ignores a percentage for it.
    pnlDescontoHabilitado = !venda.daOS() && !venda.doOrcamento();
    pnlRateio = empresa("MOSTRA_RATEIO") == QLatin1String("S");
    AvisaTeclasDoCupom();
}

void TfrmFechaVenda::AvisaTeclasDoCupom()
{
    // The consumer receipt is issued only through F3 and F4 of the finish page, which this
    // computer's terminal row shows or hides: a shop that issues one and hides both would sell
    // without it, unaware.
    const QString tipo = tipoAplicativo();
    if (!m_dados.TerminalCaixa || (tipo != QLatin1String("N") && tipo != QLatin1String("S") && tipo != QLatin1String("M")))
        return;
    leTerminal();
    // One visible key is enough to issue the receipt, so the warning needs both to be off.
    if (terminal("EXIBE_F3") == QLatin1String("S") || terminal("EXIBE_F4") == QLatin1String("S"))
        return;
    ui::dialogs().warning(kTeclasDoCupomOcultas);
}

void TfrmFechaVenda::estornaFinanceiro()
{
    QStringList remessas;
    // The file names are collected inside the unit, but the files are deleted only after it has
    // returned. If the reversal throws, the deletion is skipped and the files remain.
    db::unitOfWork(m_dados.Conexao, [&] { remessas = m_dados.EstornaFinanceiro(venda.codigo); });
    core::TDados::ApagaArquivosRemessa(remessas);
}

bool TfrmFechaVenda::FormCloseQuery()
{
    // On the finish page a close request means one step back: the postings are reversed unless the
    // sale was concluded, the payment page returns, and false keeps the window open.
    if (pagina == Pagina::Finaliza) {
        if (!vFinalizou)
            estornaFinanceiro();
        pagina = Pagina::PrecoNormal;
        Caption = captionPagamento();
        return false;
    }
    if (vFinalizou)
        return true;
    // Approved card payments are cancelled, and the postings reversed, only once the user
    // has confirmed leaving: answering No keeps everything as it was.
    if (!ui::dialogs().question(QStringLiteral("Tem certeza de que deseja sair da tela de forma de pagamento?"),
                                QStringLiteral("Confirmação")))
        return false;
    // The reversal comes before the card cancellation, so if it throws, no approved card payment
    // has been cancelled yet.
    estornaFinanceiro();
    if (cancelaTEF && terminal("USA_TEF") == QLatin1String("S"))
        cancelaTEF();
    return true;
}

void TfrmFechaVenda::GeraFormasPagamento()
{
    // The flag is up only while rows are being generated; the local object's destructor lowers it
    // on the early return and on an exception too.
    m_insereFPG = true;
    struct Limpa {
        bool &f;
        ~Limpa() { f = false; }
    } limpa{m_insereFPG};
    struct Forma {
        int codigo;
        QString tipo;
    };
    QList<Forma> faltando;
    // Only active payment kinds without a row in this sale are selected, so running this again
    // adds no duplicates: with kinds 1, 2 and 3 active and a row for 2, it inserts 1 and 3.
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select F.CODIGO, F.TIPO from FORMA_PAGAMENTO F where F.ATIVO = 'S' and not exists "
                                  "(select 1 from VENDAS_FPG P where P.VENDAS_MASTER = :V and P.ID_FORMA = F.CODIGO) "
                                  "order by F.CODIGO"),
                   {{"V", venda.codigo}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           faltando << Forma{int(campo(q, "CODIGO").asInteger()), campo(q, "TIPO").asString()};
                   });
    if (faltando.isEmpty())
        return;
    // All missing rows go in as one unit, so a failure midway does not leave the sale with part of
    // its payment kinds.
    db::unitOfWork(m_dados.Conexao, [&] {
        for (const Forma &f : faltando) {
            m_dados.InsereNumerado(QStringLiteral("VENDAS_FPG"), QStringLiteral("CODIGO"), [&](int chave) {
                const QVariantMap valores{{"CODIGO", chave},
                                          {"VENDAS_MASTER", venda.codigo},
                                          {"ID_FORMA", f.codigo},
                                          {"VALOR", QVariant::fromValue(Currency())},
                                          {"TROCO", QVariant::fromValue(Currency())},
                                          {"FK_USUARIO", m_dados.idUsuario},
                                          {"FEZ_TEF", QStringLiteral("N")},
                                          {"TIPO", f.tipo}};
                // The statement is built from the same map that supplies the parameters, so a
                // column added to the map reaches both.
                m_dados.Conexao.execSQL(core::instrucaoInsert(QStringLiteral("VENDAS_FPG"), valores), valores);
            });
        }
    });
}

void TfrmFechaVenda::ZeraPagamentos()
{
    db::unitOfWork(m_dados.Conexao, [&] {
        // Rows paid by card terminal (FEZ_TEF 'S') keep their amount, because that money has
        // already been approved; a null flag counts as 'N'.
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set VALOR = 0 where VENDAS_MASTER = :V and coalesce(FEZ_TEF, 'N') = 'N'"),
                                {{"V", venda.codigo}});
    });
    // The update bypasses the list in memory, so it is read again before anyone sums the grid.
    lePagamentos();
}

void TfrmFechaVenda::AbreOrdemServico()
{
    // Both values are reset before the early return, so the total of an earlier service order is
    // not reused.
    m_temOS = false;
    m_totalProdutosOS = Currency();
    if (empresa("LOJA_ROUPA") != QLatin1String("S"))
        return;
    core::consulta(m_dados.Conexao, QStringLiteral("select TOTAL_PRODUTOS from OS_MASTER where CODIGO = :OS"), {{"OS", venda.fkOs}},
                   [&](db::Query &q) {
                       if (q.isEmpty())
                           return;
                       m_temOS = true;
                       m_totalProdutosOS = campo(q, "TOTAL_PRODUTOS").asCurrency();
                   });
}

void TfrmFechaVenda::RecalculaPagamentos()
{
    ZeraPagamentos();
    // After the zeroing only card-terminal amounts are left. If they already equal the total,
    // nothing remains to distribute and the first row must not be prefilled.
    if (somaGrade().round(2) == venda.total.round(2)) {
        linhaAtual = 0;
        return;
    }
    AbreOrdemServico();
    linhaAtual = 0;
    if (pagamentos.isEmpty() || empresa("PAGAMENTO_DINHEIRO") != QLatin1String("S"))
        return;
    // With a total of 100 and no card amount the first row is offered 100. With 30 already
    // approved on another row the sum is above zero, so the first row keeps its own 0 and the
    // operator enters the rest.
    Currency valor = pagamentos.first().valor;
    if (somaGrade() <= Currency())
        valor = venda.total;
    // For a company with LOJA_ROUPA 'S' the product total read by AbreOrdemServico replaces either
    // amount.
    if (empresa("LOJA_ROUPA") == QLatin1String("S"))
        valor = m_totalProdutosOS;
    gravaValor(0, valor);
}

Currency TfrmFechaVenda::somaGrade() const
{
    Currency soma;
    for (const LinhaPagamento &p : pagamentos)
        soma += p.valor;
    return soma;
}

void TfrmFechaVenda::gravaValor(int linha, const Currency &valor)
{
    // An index outside the list or a row approved by card terminal is ignored silently, so callers
    // may pass linhaAtual unchecked. A negative amount, by contrast, throws.
    if (linha < 0 || linha >= pagamentos.size() || pagamentos[linha].fezTef == QLatin1String("S"))
        return;
    if (valor.isNegative())
        throw base::Error(QStringLiteral("Valor inválido!"));
    db::unitOfWork(m_dados.Conexao, [&] {
        m_dados.Conexao.execSQL(QStringLiteral("update VENDAS_FPG set VALOR = :VALOR where CODIGO = :C"),
                                {{"VALOR", QVariant::fromValue(valor.round(2))}, {"C", pagamentos[linha].codigo}});
    });
    // Memory changes only after the unit has succeeded, and with the same rounding, so the grid
    // and the table hold the same amount.
    pagamentos[linha].valor = valor.round(2);
}

void TfrmFechaVenda::PreencheRestante()
{
    const Currency soma = somaGrade();
    // With a total of 100, 60 on other rows and the current row at 0, the current row receives 40.
    // A sale already covered is left alone.
    if (soma < venda.total)
        gravaValor(linhaAtual, venda.total - soma);
}

bool TfrmFechaVenda::teclaGrade(const QString &texto)
{
    const QString letra = texto.toUpper();
    // False tells the caller that the key was not a payment letter, so amounts typed in digits
    // pass through. Accented letters are refused as well.
    if (letra.size() != 1 || letra[0] < u'A' || letra[0] > u'Z')
        return false;
    const int forma = m_dados.GetIdFormaForAtalho(letra);
    // A lookup result of 0 or less matches no row. In that case the current row stays selected and
    // PreencheRestante works on it.
    for (int i = 0; i < pagamentos.size(); ++i)
        if (forma > 0 && pagamentos[i].idForma == forma)
            linhaAtual = i;
    PreencheRestante();
    return true;
}

void TfrmFechaVenda::enterGrade()
{
    // Enter moves down one row and stops at the last. Once the payments cover the total, focus
    // leaves the grid for the CPF field.
    if (linhaAtual < pagamentos.size() - 1)
        ++linhaAtual;
    foco = somaGrade() >= venda.total ? QStringLiteral("edtCPF") : QStringLiteral("grade");
}

QString TfrmFechaVenda::valorRestante() const
{
    const Currency soma = somaGrade();
    // The amount starts at zero and is filled only while something is owed, so an overpaid sale
    // shows 0.00 and not a negative number.
    Currency restante;
    if (pagamentos.isEmpty())
        restante = venda.total;
    else if (soma < venda.total)
        restante = venda.total - soma;
    return base::formatFloat(QStringLiteral("0.00"), restante);
}

QString TfrmFechaVenda::AtualizaTroco() const
{
    Currency dinheiro;
    for (const LinhaPagamento &p : pagamentos)
        if (p.tipo == QLatin1String("D"))
            dinheiro += p.valor;
    const Currency pago = somaGrade();
    // Change needs at least one cash row (TIPO 'D') with an amount, but is computed over all
    // payments: for a total of 50, 30 by card plus 30 in cash gives 10.00, while 60 by card alone
    // gives 0.00.
    return base::formatFloat(QStringLiteral("0.00"), !dinheiro.isZero() && pago > venda.total ? pago - venda.total : Currency());
}

QString TfrmFechaVenda::valorPorPessoa() const
{
    // A count below 1 is treated as one person, which also keeps the division from hitting zero.
    const int n = dividirPor < 1 ? 1 : dividirPor;
    return base::formatFloat(QStringLiteral("0.00"), venda.total / Currency(n));
}

void TfrmFechaVenda::AtualizaTotalVenda()
{
    // The total is always derived from the three amounts: 100 less 10 discount plus 5 surcharge
    // gives 95. Callers change the parts and leave the total to this method.
    venda.total = venda.subtotal - venda.desconto + venda.acrescimo;
    // A customer other than the default one who has a document on file passes it to the receipt,
    // without punctuation and cut to 14 characters.
    if (venda.idCliente != clientePadrao() && !venda.virtualCnpj.trimmed().isEmpty())
        venda.cpfNota = limpaDocumento(venda.virtualCnpj).left(14);
}

void TfrmFechaVenda::gravaVenda()
{
    // Runs before the update so that the stored TOTAL agrees with the discount and surcharge
    // written beside it.
    AtualizaTotalVenda();
    const auto m = [](const Currency &c) { return QVariant::fromValue(c); };
    db::unitOfWork(m_dados.Conexao, [&] {
        // Keys of 0 are stored as null, not as a reference to record 0. Name and remarks are cut
        // to 100 and 580 characters here, while the text in memory keeps its length.
        m_dados.Conexao.execSQL(
            QStringLiteral("update VENDAS_MASTER set ID_CLIENTE = :ID_CLIENTE, NOME = :NOME, CPF_NOTA = :CPF_NOTA, "
                           "OBSERVACOES = :OBSERVACOES, PERCENTUAL = :PERCENTUAL, DESCONTO = :DESCONTO, "
                           "PERCENTUAL_ACRESCIMO = :PERCENTUAL_ACRESCIMO, ACRESCIMO = :ACRESCIMO, FK_TABELA = :FK_TABELA, "
                           "TOTAL = :TOTAL, DINHEIRO = :DINHEIRO, TROCO = :TROCO where CODIGO = :CODIGO"),
            {{"ID_CLIENTE", venda.idCliente > 0 ? QVariant(venda.idCliente) : QVariant()},
             {"NOME", venda.nome.left(100)},
             {"CPF_NOTA", venda.cpfNota},
             {"OBSERVACOES", venda.observacoes.left(580)},
             {"PERCENTUAL", m(venda.percentual)},
             {"DESCONTO", m(venda.desconto)},
             {"PERCENTUAL_ACRESCIMO", m(venda.percentualAcrescimo)},
             {"ACRESCIMO", m(venda.acrescimo)},
             {"FK_TABELA", venda.fkTabela > 0 ? QVariant(venda.fkTabela) : QVariant()},
             {"TOTAL", m(venda.total)},
             {"DINHEIRO", m(venda.dinheiro)},
             {"TROCO", m(venda.troco)},
             {"CODIGO", venda.codigo}});
    });
    // For these three values of SITUACAO the zero payment rows are removed after the save; in
    // other states they stay, as the grid needs a row for each payment kind.
    if (venda.situacao == QLatin1String("F") || venda.situacao == QLatin1String("T") || venda.situacao == QLatin1String("G"))
        ExcluiPagamentosZerados();
}

void TfrmFechaVenda::edtPercentualExit(const Currency &percentual)
{
    // The percentage is checked before any field changes, so a refused entry leaves the sale as it
    // was.
    confereValor(percentual, Currency(100), true);
    if (!venda.daOS() && !venda.doOrcamento()) {
        venda.percentual = percentual;
        // Rounded to cents: 10 percent of 59.99 is 5.999 and becomes 6.00. A percentage above zero
        // also clears the surcharge, since the two exclude each other; zero leaves the surcharge
        // in place.
        venda.desconto = (percentual * venda.subtotal / Currency(100)).round(2);
        if (percentual > Currency())
            venda.percentualAcrescimo = venda.acrescimo = Currency();
    }
    gravaVenda();
    // The total has changed, so amounts typed for the old one are cleared and distributed again;
    // card-terminal amounts stay.
    if (m_dados.TerminalCaixa)
        RecalculaPagamentos();
}

void TfrmFechaVenda::edtDescontoExit(const Currency &desconto)
{
    confereValor(desconto, venda.subtotal, true);
    // Here the amount is the source and the percentage is derived from it: 20 off a subtotal of 80
    // gives 25 percent. An empty subtotal skips the division and keeps the old percentage.
    venda.desconto = desconto.round(2);
    if (venda.subtotal > Currency())
        venda.percentual = venda.desconto * Currency(100) / venda.subtotal;
    if (venda.desconto > Currency())
        venda.percentualAcrescimo = venda.acrescimo = Currency();
    gravaVenda();
    if (m_dados.TerminalCaixa) {
        RecalculaPagamentos();
        // Focus moves on only on the normal payment page, to the surcharge field if the company
        // uses one and otherwise to the grid.
        if (pagina == Pagina::PrecoNormal)
            foco = empresa("HABILITA_ACRESCIMO") == QLatin1String("S") ? QStringLiteral("edtPercAcrescimo") : QStringLiteral("grade");
    }
}

void TfrmFechaVenda::edtPercAcrescimoExit(const Currency &percentual)
{
    // With surcharges disabled for the company, the exit event does nothing, not even a save.
    if (empresa("HABILITA_ACRESCIMO") != QLatin1String("S"))
        return;
    confereValor(percentual, {}, false);
    venda.percentualAcrescimo = percentual;
    venda.acrescimo = (percentual * venda.subtotal / Currency(100)).round(2);
    // A surcharge displaces the discount, except in a sale from a service order or quote, whose
    // agreed discount must survive. This has to happen before gravaVenda, which computes the total
    // from both.
    if (percentual > Currency() && !venda.daOS() && !venda.doOrcamento())
        venda.percentual = venda.desconto = Currency();
    gravaVenda();
    RecalculaPagamentos();
}

void TfrmFechaVenda::edtAcrescimoExit(const Currency &acrescimo)
{
    if (empresa("HABILITA_ACRESCIMO") != QLatin1String("S"))
        return;
    confereValor(acrescimo, {}, false);
    venda.acrescimo = acrescimo.round(2);
    // The reverse of edtPercAcrescimoExit: the percentage follows the typed amount, so 15 on a
    // subtotal of 300 gives 5. A zero subtotal would divide by zero and is skipped.
    if (venda.subtotal > Currency())
        venda.percentualAcrescimo = venda.acrescimo * Currency(100) / venda.subtotal;
    if (venda.acrescimo > Currency() && venda.percentualAcrescimo > Currency() && !venda.daOS() && !venda.doOrcamento())
        venda.percentual = venda.desconto = Currency();
    gravaVenda();
    if (m_dados.TerminalCaixa) {
        RecalculaPagamentos();
        if (pagina == Pagina::PrecoNormal)
            foco = QStringLiteral("grade");
    }
}

void TfrmFechaVenda::cbTabelaExit(int tabela)
{
    // The rate starts at zero, so a code not found in the loaded tables removes the surcharge. A
    // table with 5 percent on a subtotal of 200 adds 10.00.
    Currency taxa;
    for (const TabelaPreco &t : tabelas)
        if (t.codigo == tabela)
            taxa = t.acrescimo;
    venda.fkTabela = tabela;
    venda.percentualAcrescimo = taxa;
    venda.acrescimo = (taxa * venda.subtotal / Currency(100)).round(2);
    // Same rule as for a typed surcharge: a table with a positive rate clears the discount unless
    // the sale came from a service order or quote.
    if (taxa > Currency() && !venda.daOS() && !venda.doOrcamento())
        venda.percentual = venda.desconto = Currency();
    gravaVenda();
    RecalculaPagamentos();
}

void TfrmFechaVenda::edtCPFChange(const QString &texto)
{
    // A CPF, or a CNPJ with the letters of an alphanumeric one: the check on concluding says
    // whether it is valid.
    venda.cpfNota = fiscalutil::documentoSemPontuacao(texto).left(14);
}

void TfrmFechaVenda::edtObservacoesChange(const QString &texto)
{
    // Changes memory only and reaches the database with the next gravaVenda, which applies the
    // same limit of 580.
    venda.observacoes = texto.left(580);
}

void TfrmFechaVenda::edtNomeChange(const QString &texto, bool temFoco)
{
    venda.nome = texto.toUpper();
    // With PESQUISA_POR_PARTE 'S' the text "MAR" searches "%MAR%" and finds it anywhere in the
    // name; otherwise "MAR%" finds only names that begin with it. The document is matched from its
    // start in both cases.
    abreClientes(empresa("PESQUISA_POR_PARTE") == QLatin1String("S") ? QStringLiteral("%") + venda.nome + QStringLiteral("%")
                                                                      : venda.nome + QStringLiteral("%"),
                 venda.nome.left(14) + QStringLiteral("%"));
    // The list opens only while the user is in the field and the name differs from vPessoa, so
    // filling the field from code does not pop it up.
    listaClientesVisivel = temFoco && venda.nome != vPessoa;
}

void TfrmFechaVenda::abreClientes(const QString &razao, const QString &cnpj)
{
    clientes.clear();
    // The old position could lie beyond the new, shorter result, so the selection returns to the
    // first row.
    clienteAtual = 0;
    core::consulta(m_dados.Conexao,
                   QStringLiteral("select CODIGO, RAZAO, CNPJ from PESSOA where (CLI = 'S' or PARC = 'S') and coalesce(CCF, 'N') <> 'S' "
                                  "and (RAZAO like :RAZAO or CNPJ like :CNPJ) order by RAZAO"),
                   {{"RAZAO", razao}, {"CNPJ", cnpj}}, [&](db::Query &q) {
                       for (q.first(); !q.eof(); q.next())
                           clientes << ClienteLista{int(campo(q, "CODIGO").asInteger()), campo(q, "RAZAO").asString(),
                                                    campo(q, "CNPJ").asString()};
                   });
}

void TfrmFechaVenda::escolheDaLista()
{
    // Copies the name only, as a preview while moving through the list. The customer key changes
    // and is saved in SelecionaCliente.
    if (clienteAtual >= 0 && clienteAtual < clientes.size())
        venda.nome = clientes[clienteAtual].razao;
}

void TfrmFechaVenda::SelecionaCliente()
{
    if (clienteAtual < 0 || clienteAtual >= clientes.size())
        return;
    const ClienteLista &c = clientes[clienteAtual];
    venda.idCliente = c.codigo;
    venda.nome = c.razao;
    venda.virtualCliente = c.razao;
    // The document must be in place before gravaVenda, which takes the receipt's document from it
    // for a customer other than the default.
    venda.virtualCnpj = c.cnpj;
    gravaVenda();
}

void TfrmFechaVenda::saiPainelCliente()
{
    // Leaving the panel with a name different from vPessoa adopts the highlighted customer. With
    // no match in the list, the typed name stays and the customer key is unchanged.
    if (!clientes.isEmpty() && venda.nome != vPessoa)
        SelecionaCliente();
    listaClientesVisivel = false;
}

void TfrmFechaVenda::F6CPF()
{
    foco = QStringLiteral("edtCPF");
    // Read again on each use, so the USA_TEF test below follows the terminal's current row.
    leTerminal();
    if (terminal("USA_TEF") != QLatin1String("S") || !solicitaCPF)
        return;
    const QString cpf = solicitaCPF();
    // A blank answer counts as a cancelled prompt and keeps the document already entered.
    if (cpf.trimmed().isEmpty())
        return;
    venda.cpfNota = cpf.trimmed().left(14);
    gravaVenda();
}

void TfrmFechaVenda::F8Grade()
{
    linhaAtual = 0;
    foco = QStringLiteral("grade");
}

void TfrmFechaVenda::CommitSePendente(core::TDados &dados)
{
    // Without an open transaction there is nothing to commit, so callers need not know whether one
    // is active.
    if (dados.Conexao.inTransaction())
        dados.Conexao.commitRetaining();
}

void TfrmFechaVenda::ExecutaSQLDireto(core::TDados &dados, const QString &sql, const QVariantMap &parametros)
{
    // If the statement throws, the commit is not reached. Otherwise the commit covers everything
    // pending on the connection, not just this statement, so it does not belong inside a larger
    // unit of work.
    dados.Conexao.execSQL(sql, parametros);
    CommitSePendente(dados);
}

QString TfrmFechaVenda::EscolheTexto(bool flag, const QString &primeiro, const QString &segundo)
{
    return flag ? primeiro : segundo;
}

bool TfrmFechaVenda::ConfirmaSimNao(const QString &titulo, const QString &texto)
{
    // A title of blanks only is replaced as well, so the question does not appear without a
    // heading.
    return ui::dialogs().confirmaSimNao(titulo.trimmed().isEmpty() ? QStringLiteral("Confirmar") : titulo, texto);
}

} // namespace checkout
