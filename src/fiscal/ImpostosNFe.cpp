// The NF-e item rules: every percentage is taken exactly and rounded once, so a value never
// depends on an intermediate rounding to four decimals.
#include "fiscal/ImpostosNFe.h"

#include "platform/base/Error.h"

namespace fiscal {

namespace {

using int128 = __int128;

// Rounds num/den (a Currency raw value) to two decimals, half away from zero.
Currency arredonda2(int128 num, int128 den)
{
    // The sign goes to the numerator, so the division below works on magnitudes and the result
    // gets its sign back at the end.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // For 10.00 split in 3, num is 100000 and den 3: passo is 300, q is 333 with 100 left over,
    // and the raw result 33300 is 3.33.
    const int128 passo = den * 100; // two decimals of a four-decimal raw value
    const bool negativo = num < 0;
    const int128 absNum = negativo ? -num : num;
    int128 q = absNum / passo;
    // Twice the remainder reaching passo is the half, which goes up on the magnitude: -0.125 (raw
    // -1250, den 1) leaves q 12 and remainder 50, so it becomes -0.13.
    if ((absNum % passo) * 2 >= passo)
        ++q;
    // q counts hundredths, and the factor 100 brings it back to the four-decimal raw scale.
    const int64_t raw = int64_t(q * 100);
    return Currency::fromRaw(negativo ? -raw : raw);
}

// Drops the leading origin digit, so "060" gives "60". An empty CST gives an empty code, which
// matches none of the tax lists.
QString codigoCst(const QString &cst) { return cst.mid(1, 2); }

bool umDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *v : lista)
        if (valor == QLatin1String(v))
            return true;
    return false;
}

// The IBPT rates are stored as text with '.' as the decimal point; an empty text is 0.
Currency taxaIbpt(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    Currency c;
    // A text that is not a number stops the calculation with a message instead of counting as a
    // rate of 0.
    if (!Currency::tryParse(t, c))
        throw base::Error(QStringLiteral("Alíquota do IBPT inválida: \"%1\".").arg(t));
    return c;
}

// With a rate above 0 the base is the item's total and the value its share; otherwise both 0.
void aplicaAliquota(const Currency &aliquota, const Currency &total, Currency &base, Currency &valor)
{
    base = aliquota > 0 ? total.round(2) : Currency(0);
    valor = aliquota > 0 ? percentual(aliquota, total) : Currency(0);
}

} // namespace

// Both raw factors carry the Currency scale, so the divisor removes one scale and the 100 of the
// percentage in a single rounding. 18 % of 50.00 is 180000 × 500000 / 1000000 = 90000 raw, or
// 9.00.
Currency percentual(const Currency &aliquota, const Currency &base)
{
    return arredonda2(int128(aliquota.raw()) * base.raw(), int128(100) * Currency::kScale);
}

// Without a BuscaIcms function the rate is 0, so the rules can run with no ICMS table behind them.
Currency ContextoImpostos::aliquotaInterestadual() const { return BuscaIcms ? BuscaIcms(UF, UFDestinatario) : Currency(0); }

Currency ContextoImpostos::aliquotaInternaDestino() const
{
    return BuscaIcms ? BuscaIcms(UFDestinatario, UFDestinatario) : Currency(0);
}

void CalculaTotalItem(ItemNFe &item)
{
    // The product carries the scale twice and the divisor takes one off: 1.5 × 3.33 = 4.995,
    // stored as 5.00.
    item.TOTAL = arredonda2(int128(item.QTD.raw()) * item.PRECO.raw(), Currency::kScale);
}

void AplicaProduto(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx)
{
    // A recipient with no state counts as internal, so the product's internal columns are then
    // used.
    const bool inter = ctx.interestadual();
    item.PRECO = produto.PR_VENDA;
    item.UNIDADE = produto.UNIDADE;
    item.CFOP = cabecalho.CFOP;
    // A first value for the rate: the CST test further down replaces it for the codes it lists,
    // and it stays for others such as "60" or an empty CST.
    item.ALIQ_ICMS = inter ? produto.ALIQ_ICMS_EXTERNO : produto.ALIQ_ICM;
    item.CST = inter ? produto.CST_EXTERNO : produto.CSTICMS;
    item.CSOSN = inter ? produto.CSOSN_EXTERNO : produto.CSOSN;
    // The product's CFOP replaces the header's even when it is blank; a blank one then falls to
    // the default below.
    if (ctx.PUXA_CFOP_PRODUTO == u"S")
        item.CFOP = inter ? produto.CFOP_EXTERNO : produto.CFOP;
    if (item.CFOP.trimmed().isEmpty())
        item.CFOP = (item.CST == u"060" || item.CSOSN == u"500") ? QStringLiteral("5405") : QStringLiteral("5102");
    item.CST_PIS = produto.CSTS;
    item.CST_COFINS = produto.CSTS;
    item.CST_IPI = produto.CSTIPI;
    item.NCM = produto.NCM;
    item.ALIQ_COFINS_ICMS = produto.ALIQ_COF;
    item.ALIQ_PIS_ICMS = produto.ALIQ_PIS;
    item.ALIQ_IPI = produto.ALIQ_IPI;
    item.TIPO = produto.TIPO;
    item.COD_BARRA = produto.CODBARRA.trimmed().isEmpty() ? QStringLiteral("SEM GTIN") : produto.CODBARRA;
    // Must follow the choice of CST above, because the code decides whether the rate comes from
    // the state table, from the product or is 0.
    const QString codigo = codigoCst(item.CST);
    if (umDe(codigo, {"00", "10", "20", "70", "51", "90"}))
        item.ALIQ_ICMS = inter ? ctx.aliquotaInterestadual() : produto.ALIQ_ICM;
    else if (umDe(codigo, {"40", "41", "50"}))
        item.ALIQ_ICMS = 0;
    // Needs the new PRECO and the QTD the item already has, so the total follows a change of
    // product without another call.
    CalculaTotalItem(item);
}

// The order of the steps carries the result: IPI feeds the ICMS base, the ICMS value is settled by
// the Simples rule, and ST comes last because it deducts that ICMS. The item's TOTAL and its
// shares of freight, insurance, other costs and discount must be set before the call.
void RegraGravacaoItem(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx)
{
    item.VICMSDESON = percentual(item.ALIQ_DESONERACAO, item.BASE_DESONERACAO);
    if (item.ALIQ_ICMS.isZero())
        item.BASE_ICMS = 0;
    if (item.ALIQ_PIS_ICMS.isZero())
        item.BASE_PIS_ICMS = 0;
    if (item.ALIQ_COFINS_ICMS.isZero())
        item.BASE_COFINS_ICMS = 0;
    if (item.ALIQ_IPI.isZero())
        item.BASE_IPI = 0;

    // IPI first: the final consumer's ICMS base includes this item's IPI as it is now, not the
    // value of the previous save.
    aplicaAliquota(item.ALIQ_IPI, item.TOTAL, item.BASE_IPI, item.VALOR_IPI);

    // The ICMS base starts from the total plus the item's share of the costs less its discount,
    // while IPI, PIS and COFINS are taken on TOTAL alone.
    Currency s = item.TOTAL + item.SEGURO + item.FRETE + item.OUTROS - item.DESCONTO;
    if (cabecalho.CONSUMIDOR_FINAL == u"S")
        s += item.VALOR_IPI;
    const QString codigo = codigoCst(item.CST);
    // These two codes get a base even when the rate is 0; with other codes a rate of 0 clears base
    // and value.
    if (codigo == u"20" || codigo == u"70") {
        // With 200.00 and a reduction of 33.33, the base is 66.67 % of it, 133.34, and ICMS at 18
        // % is 24.00.
        const Currency a = s.round(2);
        // Without a reduction the base is the whole amount, never a stale or empty base.
        item.BASE_ICMS = produto.REDUCAO_BASE > 0 ? percentual(Currency(100) - produto.REDUCAO_BASE, a) : a;
        item.VALOR_ICMS = percentual(item.ALIQ_ICMS, item.BASE_ICMS);
    } else if (item.ALIQ_ICMS > 0) {
        item.BASE_ICMS = s.round(2);
        item.VALOR_ICMS = percentual(item.ALIQ_ICMS, item.BASE_ICMS);
    } else {
        item.BASE_ICMS = 0;
        item.VALOR_ICMS = 0;
    }

    // PIS and COFINS alike: each note carries both as the product declares them.
    aplicaAliquota(item.ALIQ_PIS_ICMS, item.TOTAL, item.BASE_PIS_ICMS, item.VALOR_PIS_ICMS);
    aplicaAliquota(item.ALIQ_COFINS_ICMS, item.TOTAL, item.BASE_COFINS_ICMS, item.VALOR_COFINS_ICMS);

    // Under the Simples regimes a normal note carries no ICMS of the item's own, except with CSOSN
    // 202, which keeps it for the ST deduction.
    if ((ctx.CRT == 1 || ctx.CRT == 4) && cabecalho.FINALIDADE == u"0" && item.CSOSN != u"202") {
        // The rate is cleared on the item too, so a later pass of this rule starts from 0 and not
        // from the product's rate.
        item.ALIQ_ICMS = 0;
        item.BASE_ICMS = 0;
        item.VALOR_ICMS = 0;
    }
    // Runs after the zeroing above, so ST deducts the ICMS that the item finally carries.
    CalculaICMSST(item, produto, ctx);
}

void CalculaICMSST(ItemNFe &item, const ProdutoNFe &produto, const ContextoImpostos &ctx)
{
    // Cleared before the test, so an item whose CST or CSOSN no longer calls for ST loses its
    // earlier values.
    item.BASE_ICMS_ST = 0;
    item.VALOR_ICMS_ST = 0;
    const QString codigo = codigoCst(item.CST);
    if (!(codigo == u"10" || codigo == u"30" || item.CSOSN == u"202"))
        return;
    const Currency soma = item.VALOR_IPI + item.TOTAL + item.SEGURO + item.FRETE + item.OUTROS - item.DESCONTO;
    // The margin is added on top of the whole amount: an MVA of 40 on 100.00 gives a base of
    // 140.00.
    item.BASE_ICMS_ST = percentual(Currency(100) + produto.MVA, soma);
    // The rate the XML declares as pICMSST: the destination's internal rate, so the value and the
    // document agree.
    const Currency r = ctx.aliquotaInternaDestino();
    const int128 escala = int128(100) * Currency::kScale;
    // Multiplying the ICMS value by escala puts it on the scale of rate × base, so the subtraction
    // happens before the one rounding. With a rate of 18, a base of 140.00 and ICMS of 12.00, the
    // ST is 25.20 - 12.00 = 13.20.
    item.VALOR_ICMS_ST = arredonda2(int128(r.raw()) * item.BASE_ICMS_ST.raw() - int128(item.VALOR_ICMS.raw()) * escala, escala);
}

void CalculaDifal(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho, const ContextoImpostos &ctx)
{
    // Cleared first, so an item that falls outside the conditions below keeps nothing from an
    // earlier calculation.
    item.VBCUFDEST = item.VFCP = item.PICMSUFDEST = item.PICMSINTER = item.PICMSINTERPART = 0;
    item.VFCPUFDEST = item.VICMSUFDEST = item.VICMSUFREMET = 0;
    if (!(ctx.RECOLHE_FCP == u"S" && ctx.interestadual() && cabecalho.CONSUMIDOR_FINAL == u"S" && ctx.ISENTO == u"2"
          && produto.FCP > 0))
        return;
    // With a base of 1000.00, FCP 2, destination rate 18 and interstate rate 12, the FCP is 20.00
    // and the difference 60.00; shares of 100 and 0 then give 60.00 to the destination and 0 to
    // the origin.
    const auto calcula = [&](const Currency &base, const Currency &aliqDestino, const Currency &aliqInter) {
        item.VBCUFDEST = base;
        // VFCP holds the percentage; the amount in money is VFCPUFDEST.
        item.VFCP = produto.FCP;
        item.PICMSUFDEST = aliqDestino;
        item.PICMSINTER = aliqInter;
        item.PICMSINTERPART = ctx.DIFAL_DESTINO;
        item.VFCPUFDEST = percentual(item.VFCP, item.VBCUFDEST);
        // Both shares are taken from this one rounded difference, so they start from the same
        // amount.
        const Currency d = percentual(item.PICMSUFDEST - item.PICMSINTER, item.VBCUFDEST);
        item.VICMSUFDEST = percentual(ctx.DIFAL_DESTINO, d);
        item.VICMSUFREMET = percentual(ctx.DIFAL_ORIGEM, d);
    };
    const QString codigo = codigoCst(item.CST);
    // BASE_ICMS is used as the item holds it on entry; this method does not compute it.
    if (umDe(codigo, {"00", "10", "20", "70", "51", "90"}) || umDe(item.CSOSN, {"201", "202", "203", "900"}))
        calcula(item.BASE_ICMS, ctx.aliquotaInternaDestino(), ctx.aliquotaInterestadual());
    // A separate test, not an else: when an item matches both, this one runs last and its values
    // stay.
    if (codigo == u"60" || item.CSOSN == u"500") {
        // Goods already taxed by ST: the rate difference is 0, only the FCP is due.
        const Currency inter = ctx.aliquotaInterestadual();
        calcula(item.TOTAL.round(2), inter, inter);
    }
}

void CalculaIBPT(ItemNFe &item, const ProdutoNFe &produto, const CabecalhoNFe &cabecalho)
{
    item.TRIB_IMP = item.TRIB_EST = item.TRIB_FED = item.TRIB_MUN = 0;
    // Returns and products without an NCM keep the zeros set above.
    if (cabecalho.FINALIDADE == u"3" || produto.NCM.trimmed().isEmpty())
        return;
    // The federal share is the national one for goods of national origin, the imported one otherwise.
    const bool nacional = umDe(produto.CSTICMS.left(1), {"0", "3", "4", "5"});
    // The rate that does not apply is not parsed, so a malformed imported rate raises no error for
    // national goods. A product with an empty CSTICMS counts as imported here.
    const Currency importado = nacional ? Currency(0) : taxaIbpt(produto.IMPORTADOSFEDERAL);
    const Currency federal = nacional ? taxaIbpt(produto.NACIONALFEDERAL) : Currency(0);
    const Currency estadual = taxaIbpt(produto.ESTADUAL);
    const Currency municipal = taxaIbpt(produto.MUNICIPAL);
    if (importado > 0)
        item.TRIB_IMP = percentual(importado, item.TOTAL);
    if (federal > 0)
        item.TRIB_FED = percentual(federal, item.TOTAL);
    if (estadual > 0)
        item.TRIB_EST = percentual(estadual, item.TOTAL);
    if (municipal > 0)
        item.TRIB_MUN = percentual(municipal, item.TOTAL);
}

int ItemDeMaiorTotal(const std::vector<ItemNFe> &itens)
{
    // The strict comparison keeps the first of equal totals, and -1 survives when the list is
    // empty.
    int maior = -1;
    for (int i = 0; i < int(itens.size()); ++i)
        if (maior < 0 || itens[i].TOTAL > itens[maior].TOTAL)
            maior = i;
    return maior;
}

void RateiaValores(std::vector<ItemNFe> &itens, const std::vector<ProdutoNFe> &produtos, const CabecalhoNFe &cabecalho,
                   const ContextoImpostos &ctx)
{
    // Tested before the subtotal, so a note without items passes quietly instead of being refused
    // for totalling zero.
    if (itens.empty())
        return;
    if (cabecalho.SUBTOTAL.isZero())
        throw base::Error(QStringLiteral("Os itens da nota somam zero: informe o preço dos itens antes de gravar a nota."));
    // SUBTOTAL must already be the sum of the items' TOTAL, as AtualizaTotais leaves it; otherwise
    // the shares would not add up to nearly the header's value.
    const int128 subtotal = cabecalho.SUBTOTAL.raw();
    const auto parte = [&](const Currency &valorCabecalho, const Currency &totalItem) {
        return arredonda2(int128(valorCabecalho.raw()) * totalItem.raw(), subtotal);
    };
    Currency somaDesconto, somaSeguro, somaOutros, somaFrete;
    for (size_t i = 0; i < itens.size(); ++i) {
        ItemNFe &item = itens[i];
        item.VFCP = item.VFCPUFDEST = item.VICMSUFDEST = item.VICMSUFREMET = 0;
        // The four shares are set before the tax steps below, because the ST and ICMS bases
        // include them.
        item.DESCONTO = parte(cabecalho.DESCONTO, item.TOTAL);
        somaDesconto += item.DESCONTO;
        item.SEGURO = parte(cabecalho.SEGURO, item.TOTAL);
        somaSeguro += item.SEGURO;
        item.OUTROS = parte(cabecalho.OUTROS, item.TOTAL);
        somaOutros += item.OUTROS;
        item.FRETE = parte(cabecalho.FRETE, item.TOTAL);
        somaFrete += item.FRETE;
        // at() throws if there are fewer products than items, so an item is not taxed with a
        // product outside the list.
        CalculaIBPT(item, produtos.at(i), cabecalho);
        CalculaDifal(item, produtos.at(i), cabecalho, ctx);
        CalculaICMSST(item, produtos.at(i), ctx);
        // Ends by running the ST step again on the new IPI and ICMS, so those are the ST values
        // that stay.
        RegraGravacaoItem(item, produtos.at(i), cabecalho, ctx);
    }
    // The rounding remainder of each spread goes to the item of largest total.
    const int maior = ItemDeMaiorTotal(itens);
    ItemNFe &item = itens[maior];
    // The remainder can have either sign: 10.00 over three equal items gives 3.33 each and leaves
    // 0.01, while 20.00 gives 6.67 each and leaves -0.01.
    item.FRETE += cabecalho.FRETE - somaFrete;
    item.DESCONTO += cabecalho.DESCONTO - somaDesconto;
    item.OUTROS += cabecalho.OUTROS - somaOutros;
    item.SEGURO += cabecalho.SEGURO - somaSeguro;
    // The corrected shares change the item's ICMS and ST bases, so its taxes are computed once
    // more.
    RegraGravacaoItem(item, produtos.at(maior), cabecalho, ctx);
}

void AtualizaTotais(CabecalhoNFe &c, const std::vector<ItemNFe> &itens)
{
    // Resetting first makes the call repeatable. FRETE, SEGURO, OUTROS and DESCONTO are left
    // alone, since they are typed in the header and not summed from the items.
    c.SUBTOTAL = c.BASE_IPI = c.BASEICMS = c.BASE_ICMS_ST = c.BASEICMSPIS = c.BASEICMSCOF = 0;
    c.TOTAL_IPI = c.TOTALICMS = c.VALOR_ICMS_ST = c.TOTALICMSPIS = c.TOTALICMSCOFINS = c.TOTAL_DESONERACAO = 0;
    c.VFCPUFDEST = c.VICMSUFDEST = c.VICMSUFREMET = 0;
    c.TRIB_MUN = c.TRIB_IMP = c.TRIB_EST = c.TRIB_FED = 0;
    for (const ItemNFe &i : itens) {
        c.SUBTOTAL += i.TOTAL;
        c.BASE_IPI += i.BASE_IPI;
        c.BASEICMS += i.BASE_ICMS;
        c.BASE_ICMS_ST += i.BASE_ICMS_ST;
        c.BASEICMSPIS += i.BASE_PIS_ICMS;
        c.BASEICMSCOF += i.BASE_COFINS_ICMS;
        c.TOTAL_IPI += i.VALOR_IPI;
        c.TOTALICMS += i.VALOR_ICMS;
        c.VALOR_ICMS_ST += i.VALOR_ICMS_ST;
        c.TOTALICMSPIS += i.VALOR_PIS_ICMS;
        c.TOTALICMSCOFINS += i.VALOR_COFINS_ICMS;
        c.TOTAL_DESONERACAO += i.VICMSDESON;
        c.VFCPUFDEST += i.VFCPUFDEST;
        c.VICMSUFDEST += i.VICMSUFDEST;
        c.VICMSUFREMET += i.VICMSUFREMET;
        c.TRIB_MUN += i.TRIB_MUN;
        c.TRIB_IMP += i.TRIB_IMP;
        c.TRIB_EST += i.TRIB_EST;
        c.TRIB_FED += i.TRIB_FED;
    }
    // IPI and ST are charged on top of the goods, while ICMS, PIS, COFINS and DIFAL do not enter
    // the sum. For example, 100.00 of goods with IPI 10.00, freight 5.00, ST 13.20 and discount
    // 3.00 total 125.20.
    c.TOTAL = c.SUBTOTAL + c.TOTAL_IPI + c.FRETE + c.OUTROS + c.SEGURO + c.VALOR_ICMS_ST - c.DESCONTO - c.TOTAL_DESONERACAO;
}

std::vector<Currency> ValoresParcelas(const Currency &total, int n)
{
    if (n < 1)
        throw base::Error(QStringLiteral("Informe o número de parcelas (1 ou mais)."));
    // 100.00 in 3 gives 33.33 each.
    const Currency parcela = arredonda2(total.raw(), n);
    std::vector<Currency> valores(size_t(n), parcela);
    // The last instalment is what the others leave: 100.00 - 2 × 33.33 = 33.34. For 200.00 it is
    // smaller instead, 66.66 after two of 66.67.
    valores.back() = total.round(2) - parcela * (n - 1);
    return valores;
}

} // namespace fiscal
