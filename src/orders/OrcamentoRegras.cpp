// The quote rules that are not a screen's: prices, the scan field and the discount spread.
#include "orders/OrcamentoRegras.h"

#include "orders/OrdemServico.h"

#include "core/Consultas.h"

#include "platform/base/Clock.h"
#include "platform/db/Connection.h"

#include <algorithm>

namespace orders {

using base::Currency;

// Turns quote data into prices, discount shares and status text, holding no state between calls. A
// line's price starts at buscaPreco, which reads a variant or product row and hands a product row
// to precoPelaRegra with today's date. Missing or null money columns become 0 through moeda, so an
// unfilled price counts as no price. The scan split and the discount spread work only on their
// arguments.
QString textoSituacaoOrcamento(const QString &situacao)
{
    if (situacao == QLatin1String("A"))
        return QStringLiteral("ABERTO");
    if (situacao == QLatin1String("F"))
        return QStringLiteral("FECHADO");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("CANCELADO");
    return {};
}

Currency precoPelaRegra(const QVariantMap &p, const Currency &qtd, const QDate &hoje)
{
    const auto m = [&p](const char *c) { return moeda(p.value(QString::fromLatin1(c))); };
    // A negative quantity counts as 0, so it can never reach the wholesale threshold.
    const Currency q = qtd > Currency() ? qtd : Currency();
    const QDate inicio = p.value(QStringLiteral("INICIO_PROMOCAO")).toDate();
    const QDate fim = p.value(QStringLiteral("FIM_PROMOCAO")).toDate();
    // Both ends are inclusive: a promotion ending today still applies today.
    const bool promocao = (!inicio.isValid() || inicio <= hoje) && fim.isValid() && fim >= hoje;
    const Currency qtdAtacado = m("QTD_ATACADO");
    const bool atacado = qtdAtacado > Currency() && q >= qtdAtacado;
    // A running promotion shuts out the normal prices. With QTD_ATACADO 10, PRECO_ATACADO 8,
    // PRECO_PROMO_VAREJO 9 and no PRECO_PROMO_ATACADO, 12 units cost 9 each, not 8.
    if (promocao)
        return atacado && m("PRECO_PROMO_ATACADO") > Currency() ? m("PRECO_PROMO_ATACADO") : m("PRECO_PROMO_VAREJO");
    return atacado && m("PRECO_ATACADO") > Currency() ? m("PRECO_ATACADO") : m("PR_VENDA");
}

Currency buscaPreco(db::Connection &conexao, int produto, int grade, const Currency &qtd)
{
    // A variant is priced without looking at quantity, promotion or product.
    if (grade > 0)
        return moeda(core::linha(conexao, QStringLiteral("select PRECO from PRODUTO_GRADE where CODIGO = :G"), {{"G", grade}})
                         .value(QStringLiteral("PRECO")));
    const QVariantMap p = core::linha(conexao,
                                      QStringLiteral("select PR_VENDA, INICIO_PROMOCAO, FIM_PROMOCAO, PRECO_PROMO_VAREJO, "
                                                     "PRECO_PROMO_ATACADO, PRECO_ATACADO, QTD_ATACADO from PRODUTO where CODIGO = :P"),
                                      {{"P", produto}});
    return p.isEmpty() ? Currency() : precoPelaRegra(p, qtd, base::Clock::today());
}

LeituraCodigo separaCodigo(const QString &texto)
{
    LeituraCodigo l;
    const qsizetype asterisco = texto.indexOf(QLatin1Char('*'));
    if (asterisco < 0) {
        l.vPesquisa = texto.trimmed();
        return l;
    }
    // For "3*789" the asterisk is at index 1, so vPosicao is 2 and the search text is "789". In
    // "2*3*789" the search text keeps the second asterisk: "3*789".
    l.vPosicao = int(asterisco) + 1;
    l.vPesquisa = texto.mid(asterisco + 1).trimmed();
    Currency q;
    const QString antes = texto.left(asterisco).trimmed();
    // Only a plain decimal counts: "abc" or "1.2.3" leave the quantity at 1.
    bool numero = !antes.isEmpty();
    for (QChar c : antes)
        numero = numero && (c.isDigit() || c == u',' || c == u'.');
    if (numero && Currency::tryParse(antes, q))
        l.vQtd = q;
    return l;
}

std::vector<Currency> rateiaDesconto(const Currency &desconto, const Currency &subtotal, const std::vector<Currency> &totais)
{
    std::vector<Currency> partes(totais.size());
    if (subtotal <= Currency() || totais.empty())
        return partes;
    Currency soma;
    for (size_t i = 0; i < totais.size(); ++i) {
        // The product first, then the quotient: no digit of the share is lost to a rounded ratio.
        partes[i] = (desconto * totais[i] / subtotal).round(2);
        soma += partes[i];
    }
    // Rounding can miss either way. 10.00 over three equal lines gives 3.33 each and leaves 0.01,
    // so the first gets 3.34; 0.01 over two equal lines gives 0.01 each and leaves -0.01, so the
    // first ends at 0.
    const Currency resto = (desconto - soma).round(2);
    if (!resto.isZero()) {
        const auto maior = std::max_element(totais.begin(), totais.end());
        partes[size_t(maior - totais.begin())] += resto;
    }
    return partes;
}

} // namespace orders
