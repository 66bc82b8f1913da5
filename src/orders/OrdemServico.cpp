// The order header's store, the lines' writes and stock moves, and the totals' rounding.
#include "orders/OrdemServico.h"

#include "core/Consultas.h"
#include "core/DMEstoque.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/db/UnitOfWork.h"

namespace orders {

using base::Currency;

// Keeps one service order in memory as a column map and writes it and its lines to OS_MASTER and
// OS_DETALHE. An order enters through novo or abre, changes through altera, and is stored by
// gravaCabecalho, which inserts or updates according to gravado. The header must be stored before
// its lines, because each line carries the header's number and that number may change on insert.
// Stock moves are separate calls that take a line's earlier product and quantity. The money
// helpers compute on raw scaled integers, so each result is rounded just once.
QString textoSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("A"))
        return QStringLiteral("EM ABERTO");
    if (situacao == QLatin1String("F"))
        return QStringLiteral("CONCLUIDA");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    return {};
}

namespace {

// n ÷ d rounded half to even.
qint64 divideParaPar(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // C++ division truncates toward zero, so a negative remainder is shifted to make q the floor.
    // For -7 ÷ 2, q goes from -3 to -4 and r from -1 to 1.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    // On an exact half only an odd q moves up: 5 ÷ 2 stays 2 and 7 ÷ 2 becomes 4.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return qint64(q);
}

} // namespace

// The product of two raw values carries the scale twice, so one scale is divided out. The 128-bit
// type keeps the product from overflowing before that.
Currency multiplica4(const Currency &a, const Currency &b)
{
    return Currency::fromRaw(divideParaPar(__int128(a.raw()) * b.raw(), Currency::kScale));
}

Currency percentual4(const Currency &parte, const Currency &todo)
{
    if (todo.raw() == 0)
        return {};
    return Currency::fromRaw(divideParaPar(__int128(parte.raw()) * 100 * Currency::kScale, todo.raw()));
}

// The reverse of percentual4: 12.5 percent of 80 is 10. The divisor removes one scale and the 100
// of the percentage.
Currency parteDe4(const Currency &todo, const Currency &percentual)
{
    return Currency::fromRaw(divideParaPar(__int128(todo.raw()) * percentual.raw(), __int128(Currency::kScale) * 100));
}

// Reads a database value as money. Null, invalid and unparsable values all become 0, so a caller
// can't tell them from a stored 0.
Currency moeda(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    // Integers are whole units, not raw scaled values: 5 means 5.00.
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
        return Currency::fromUnits(v.toLongLong());
    Currency c;
    return Currency::tryParse(v.toString(), c) ? c : Currency();
}

// dados and estoque must outlive the editor if its members are references to them; colunas limits
// which header columns gravaCabecalho may write.
TEditorOS::TEditorOS(core::TDados &dados, core::TDMEstoque &estoque, QStringList colunas)
    : m_dados(dados), m_estoque(estoque), m_colunas(std::move(colunas))
{
}

TEditorOS::~TEditorOS() = default;

// Starts an order in memory only. The given number is provisional until gravaCabecalho inserts the
// row.
void TEditorOS::novo(int codigo)
{
    os.clear();
    const QDateTime agora = base::Clock::now();
    const QVariant zero = QVariant::fromValue(Currency());
    os[QStringLiteral("CODIGO")] = codigo;
    os[QStringLiteral("DATA_EMISSAO")] = agora.date();
    os[QStringLiteral("SITUACAO")] = QStringLiteral("A");
    for (const char *c : {"SUBTOTAL", "SUBTOTAL_PECAS", "SUBTOTAL_SERVICOS", "DESC_PERC_PECAS", "DESC_PERC_SERVICOS",
                          "VL_DESC_PECAS", "VL_DESC_SERVICOS", "TOTAL_PRODUTOS", "TOTAL_SERVICOS", "TOTAL_GERAL"})
        os[QString::fromLatin1(c)] = zero;
    os[QStringLiteral("FK_ATENDENDE")] = 0;
    os[QStringLiteral("DATA_INICIO")] = agora.date();
    // Rebuilt from its parts to drop the milliseconds.
    os[QStringLiteral("HORA_INICIO")] = QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
    os[QStringLiteral("FK_EMPRESA")] = m_dados.idEmpresa;
    os[QStringLiteral("FK_USUARIO")] = m_dados.idUsuario;
    gravado = false;
    modificado = false;
    fechar = false;
}

// Returns false for an unknown number and leaves the order already loaded untouched.
bool TEditorOS::abre(int codigo)
{
    QVariantMap linha = core::linha(m_dados.Conexao, QStringLiteral("select * from OS_MASTER where CODIGO = :C"), {{"C", codigo}});
    if (linha.isEmpty())
        return false;
    linha.remove(QStringLiteral("FOTO")); // a picture column the editors never change
    os = linha;
    gravado = true;
    modificado = false;
    fechar = false;
    return true;
}

int TEditorOS::codigo() const
{
    return os.value(QStringLiteral("CODIGO")).toInt();
}

void TEditorOS::altera(const QString &coluna, const QVariant &v)
{
    // The contains test matters for an empty value: an absent column also reads as empty, yet it
    // must be added to the map to be written.
    if (os.value(coluna) == v && os.contains(coluna))
        return;
    os[coluna] = v;
    modificado = true;
}

void TEditorOS::gravaCabecalho()
{
    // Runs before the columns are collected, so header values it changes are included in this
    // write.
    antesDeGravar();
    QVariantMap params;
    QStringList colunas;
    for (const QString &c : m_colunas) {
        // The key is bound separately, and a column absent from the map is left out of the
        // statement, so an update keeps its stored value.
        if (c == QLatin1String("CODIGO") || !os.contains(c))
            continue;
        colunas << c;
        params[c] = os.value(c);
    }
    if (gravado) {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = :") + c;
        params[QStringLiteral("CODIGO")] = codigo();
        m_dados.Conexao.execSQL(QStringLiteral("update OS_MASTER set ") + sets.join(QStringLiteral(", ")) +
                                    QStringLiteral(" where CODIGO = :CODIGO"),
                                params);
    } else {
        const QString sql = QStringLiteral("insert into OS_MASTER (CODIGO, ") + colunas.join(QStringLiteral(", ")) +
                            QStringLiteral(") values (:CODIGO, :") + colunas.join(QStringLiteral(", :")) + QStringLiteral(")");
        // The number shown was the next free one when the editor opened; another terminal may
        // have stored it since, and the order then takes the next.
        const int chave = m_dados.InsereNumerado(QStringLiteral("OS_MASTER"), QStringLiteral("CODIGO"), [&](int k) {
            QVariantMap p = params;
            p[QStringLiteral("CODIGO")] = k;
            m_dados.Conexao.execSQL(sql, p);
        });
        // Lines written from here on take the number really used, which may differ from the one
        // shown.
        os[QStringLiteral("CODIGO")] = chave;
        gravado = true;
    }
    modificado = false;
}

// Runs work as one database unit and keeps the in-memory header in step with it. If anything
// throws, the header returns to its earlier values and the exception goes on to the caller.
void TEditorOS::unidadeComCabecalho(const std::function<void()> &work)
{
    const bool gravadoAntes = gravado;
    const QVariantMap antes = os;
    try {
        db::unitOfWork(m_dados.Conexao, [&] {
            // Restored on entry too, so that if the unit runs its work again, a number or flag
            // left by the failed run doesn't carry over.
            gravado = gravadoAntes;
            os = antes;
            work();
        });
    } catch (...) {
        // Nothing of the unit was stored: a new order is again one never stored.
        gravado = gravadoAntes;
        os = antes;
        // Forces the next save to write the header, even if work had already cleared the flag.
        modificado = true;
        throw;
    }
}

void TEditorOS::gravaSeModificado()
{
    if (!gravado || modificado)
        gravaCabecalho();
}

// Stores a new or changed header first, so the line has a number to refer to, then clears the
// previous product and quantity, since a new line has no earlier stock move.
void TEditorOS::preparaNovaLinha()
{
    if (!gravado || modificado)
        db::unitOfWork(m_dados.Conexao, [this] { gravaCabecalho(); });
    QtdAnterior = Currency();
    ProdutoAnterior = 0;
}

// Remembers the stored quantity and product as the starting point for a later stock move. A line
// not found returns an empty map and leaves both remembered values as they were.
QVariantMap TEditorOS::leLinha(int codigoLinha)
{
    const QVariantMap l = core::linha(m_dados.Conexao, QStringLiteral("select * from OS_DETALHE where CODIGO = :C"), {{"C", codigoLinha}});
    if (!l.isEmpty()) {
        QtdAnterior = moeda(l.value(QStringLiteral("QTD")));
        ProdutoAnterior = l.value(QStringLiteral("FK_PRODUTO")).toInt();
    }
    return l;
}

// Updates the line when CODIGO is above 0, otherwise inserts it under a new number; returns the
// line's number either way. Only the columns present in the map are written.
int TEditorOS::gravaLinha(QVariantMap linha)
{
    const int chave = linha.value(QStringLiteral("CODIGO")).toInt();
    linha.remove(QStringLiteral("CODIGO"));
    // Overwrites any header number in the map, so a line always goes to the order being edited.
    linha[QStringLiteral("FK_OS_MASTER")] = codigo();
    const QStringList colunas = linha.keys();
    if (chave > 0) {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = :") + c;
        linha[QStringLiteral("CODIGO")] = chave;
        m_dados.Conexao.execSQL(QStringLiteral("update OS_DETALHE set ") + sets.join(QStringLiteral(", ")) +
                                    QStringLiteral(" where CODIGO = :CODIGO"),
                                linha);
        return chave;
    }
    const QString sql = QStringLiteral("insert into OS_DETALHE (CODIGO, ") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") values (:CODIGO, :") + colunas.join(QStringLiteral(", :")) + QStringLiteral(")");
    return m_dados.InsereNumerado(QStringLiteral("OS_DETALHE"), QStringLiteral("CODIGO"), [&](int k) {
        QVariantMap p = linha;
        p[QStringLiteral("CODIGO")] = k;
        m_dados.Conexao.execSQL(sql, p);
    });
}

// Deletes only the row; stock isn't touched here.
void TEditorOS::apagaLinha(int codigoLinha)
{
    m_dados.Conexao.execSQL(QStringLiteral("delete from OS_DETALHE where CODIGO = :C"), {{"C", codigoLinha}});
}

void TEditorOS::moveEstoqueLinha(int produtoAnterior, const Currency &qtdAnterior, int produto, const Currency &qtd)
{
    const QString e = QStringLiteral("E"), s = QStringLiteral("S"), r = QStringLiteral("R");
    // A changed product is two moves: going from 2 of product 5 to 3 of product 8 returns 2 of
    // product 5, then moves 3 of product 8 with a previous quantity of 0.
    if (produto != produtoAnterior) {
        if (produtoAnterior > 0)
            devolveEstoque(produtoAnterior, qtdAnterior);
        if (produto > 0) {
            m_estoque.AtualizaEstoque(produto, qtd, Currency(), s, r);
            m_estoque.AtualizaComposicao(produto, qtd, Currency(), s, r);
        }
        return;
    }
    // For the same product both quantities go in one call, with the old one as the previous
    // quantity. A product of 0 moves nothing.
    if (produto > 0) {
        m_estoque.AtualizaEstoque(produto, qtd, qtdAnterior, s, r);
        m_estoque.AtualizaComposicao(produto, qtd, qtdAnterior, s, r);
    }
}

// Returns the full quantity for the product and its composition; a product of 0 or less is
// ignored.
void TEditorOS::devolveEstoque(int produto, const Currency &qtd)
{
    if (produto <= 0)
        return;
    m_estoque.AtualizaEstoque(produto, qtd, Currency(), QStringLiteral("E"), QStringLiteral("R"));
    m_estoque.AtualizaComposicao(produto, qtd, Currency(), QStringLiteral("E"), QStringLiteral("R"));
}

QVariantMap TEditorOS::produto(int codigo)
{
    return core::linha(m_dados.Conexao,
                       QStringLiteral("select CODIGO, DESCRICAO, CODBARRA, SERVICO, GRADE, PR_VENDA from PRODUTO where CODIGO = :C"),
                       {{"C", codigo}});
}

} // namespace orders
