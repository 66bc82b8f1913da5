// The balance recomputation and the zeroing of negative balances.
#include "purchase/AcertaSaldo.h"

#include "purchase/RegraEstoque.h"

#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <vector>

namespace purchase {

using base::Currency;

namespace {

// Brings the stored stock of the goods into line with the balance their documents give.
// TfrmAcertaSaldo writes that balance to every good, real or fiscal by Tag, while TfrmZeraNegativo
// handles just the goods with a negative real balance, adding an entry correction and storing
// zero. Both take the goods from mercadorias and the balances from saldosDocumentos inside one
// unit of work, report progress through aoProgredir, and show the closing message after that unit
// has ended.
const QString kConcluida = QStringLiteral("Atualização concluída com sucesso!");

// The goods, in code order.
std::vector<int> mercadorias(db::Connection &conexao)
{
    std::vector<int> codigos;
    db::Query q(conexao);
    q.setReadOnly(true);
    q.setSql(QStringLiteral("select P.CODIGO from PRODUTO P where ") + condicaoMercadoria(QStringLiteral("P")) +
             QStringLiteral(" order by P.CODIGO"));
    q.open();
    codigos.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next())
        codigos.push_back(q.field(0).asInteger());
    return codigos;
}

// Keeps a button off while its action runs, on again however it ends.
struct Desliga {
    // A reference to the owner's flag, so the owner must outlive this object. The destructor sets
    // the flag to true whatever it was before, also when an exception leaves the action.
    bool &botao;
    explicit Desliga(bool &b) : botao(b) { botao = false; }
    ~Desliga() { botao = true; }
};

} // namespace

QString TfrmAcertaSaldo::Caption() const
{
    return Tag == 2 ? QStringLiteral("Estoque - Ajusta Saldo Fiscal") : QStringLiteral("Estoque - Ajusta Saldo");
}

void TfrmAcertaSaldo::GravaSaldoReal(int produto, const QVariant &qtd)
{
    m_dados.Conexao.execSQL(QStringLiteral("update produto set qtd_atual=:qtd where codigo=:codigo"), {{"qtd", qtd}, {"codigo", produto}});
}

void TfrmAcertaSaldo::GravaSaldoFiscal(int produto, const QVariant &qtd)
{
    m_dados.Conexao.execSQL(QStringLiteral("update produto set qtd_fiscal=:qtd where codigo=:codigo"), {{"qtd", qtd}, {"codigo", produto}});
}

void TfrmAcertaSaldo::Executar()
{
    Desliga desliga(btnExecutarHabilitado);
    const bool fiscal = Tag == 2;
    // One unit: a failure half-way leaves every balance as it was, and documents other
    // terminals post meanwhile are either all counted or wait for the next run.
    db::unitOfWork(m_dados.Conexao, [&] {
        const std::vector<int> produtos = mercadorias(m_dados.Conexao);
        // Read in the same unit as the writes below, so the balances and the updates belong to one
        // transaction.
        const std::map<int, Currency> saldos = saldosDocumentos(m_dados.Conexao, fiscal ? Saldo::Fiscal : Saldo::Real);
        // At least 1, so a run with no goods still leaves the bar a valid range.
        progressoMaximo = qMax(1, int(produtos.size()));
        progresso = 0;
        for (int codigo : produtos) {
            const auto it = saldos.find(codigo);
            // A good with no entry in the map is written as 0, not skipped; otherwise an old stock
            // figure would survive with no document behind it.
            const QVariant qtd = QVariant::fromValue(it == saldos.end() ? Currency() : it->second);
            if (fiscal)
                GravaSaldoFiscal(codigo, qtd);
            else
                GravaSaldoReal(codigo, qtd);
            ++progresso;
            if (aoProgredir)
                aoProgredir();
        }
    });
    ui::dialogs().information(kConcluida);
}

int TfrmZeraNegativo::Executar()
{
    Desliga desliga(btnExecutarHabilitado);
    int tratados = 0;
    db::unitOfWork(m_dados.Conexao, [&] {
        // The count starts again inside the unit, so it holds the figure of this run of the body
        // alone.
        tratados = 0;
        const std::map<int, Currency> saldos = saldosDocumentos(m_dados.Conexao, Saldo::Real);
        // The negative goods are gathered before the first insert, which lets progressoMaximo be
        // known up front. Unlike in TfrmAcertaSaldo, a good with no document balance is left as it
        // is.
        std::vector<std::pair<int, Currency>> negativos;
        for (int codigo : mercadorias(m_dados.Conexao)) {
            const auto it = saldos.find(codigo);
            if (it != saldos.end() && it->second.isNegative())
                negativos.emplace_back(codigo, it->second);
        }
        progressoMaximo = qMax(1, int(negativos.size()));
        progresso = 0;
        for (const auto &[codigo, saldo] : negativos) {
            m_dados.InsereNumerado(QStringLiteral("ACERTA_ESTOQUE"), QStringLiteral("CODIGO"), [&](int chave) {
                // The sign is turned because the row is an entry: a balance of -3 inserts E_S 'E'
                // with QTD_A 3. QTD_F is 0, so the row carries no fiscal quantity.
                m_dados.Conexao.execSQL(QStringLiteral("insert into ACERTA_ESTOQUE (CODIGO, FKPRODUTO, E_S, QTD_A, QTD_F, DATA) "
                                                       "values (:C, :P, 'E', :Q, 0, :D)"),
                                        {{"C", chave}, {"P", codigo}, {"Q", QVariant::fromValue(-saldo)}, {"D", base::Clock::today()}});
            });
            m_dados.Conexao.execSQL(QStringLiteral("update produto set qtd_atual = 0 where codigo = :c"), {{"c", codigo}});
            ++tratados;
            ++progresso;
            if (aoProgredir)
                aoProgredir();
        }
    });
    if (tratados > 0)
        ui::dialogs().information(kConcluida);
    return tratados;
}

} // namespace purchase
